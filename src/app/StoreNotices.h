// Every message of the settings store (a file moved aside, read-only, a save
// that failed or works again) reaches the player: one line on standard error
// as it comes, in headless play and in the window alike. At the end of a run,
// values the game set but could not save are reported too.
#pragma once

#include <cstddef>
#include <ostream>

#include "platform/services/SettingsStore.h"

namespace busline::app {

class StoreNotices {
  public:
    explicit StoreNotices(std::ostream& out) : out_(out) {}

    // Prints the store's messages not printed yet.
    void poll(const SettingsStore& store);
    // Saves what is still unsaved once more, prints what the store says, and
    // returns false, with a line saying so, when progress could not be kept.
    bool finish(SettingsStore& store);

  private:
    std::ostream& out_;
    size_t shown_ = 0;
};

}  // namespace busline::app
