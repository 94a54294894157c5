/*
 * Passes the settings store's messages on to a stream, counting those already printed so that none
 * is repeated.
 */
#include "app/StoreNotices.h"

namespace busline::app {

void StoreNotices::poll(const SettingsStore& store) {
    const std::vector<std::string>& messages = store.messages();
    for (; shown_ < messages.size(); ++shown_) out_ << messages[shown_] << '\n';
}

bool StoreNotices::finish(SettingsStore& store) {
    const bool kept = !store.hasUnsavedChanges() || store.save();
    // Polled after the save, so that its messages come out too.
    poll(store);
    if (!kept) out_ << "This run's progress could not be saved to " << store.file() << ".\n";
    return kept;
}

}  // namespace busline::app
