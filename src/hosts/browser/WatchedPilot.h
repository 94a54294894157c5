// The autopilot at the wheel with the player watching: the autopilot gives
// the drive and presses what it presses, and what the player presses on
// screen or by key (pause, the result screens' buttons, the camera) reaches
// the game too, so the page can pause a level the autopilot drives. The
// player's own drive is not taken: the autopilot alone steers.
#pragma once

#include "platform/core/InputSource.h"

namespace busline::browser {

class WatchedPilot : public InputSource {
  public:
    WatchedPilot(InputSource& pilot, InputSource& watcher) : pilot_(pilot), watcher_(watcher) {}

    void poll(const Engine& engine, StepInput& out) override;

  private:
    InputSource& pilot_;
    InputSource& watcher_;
};

}  // namespace busline::browser
