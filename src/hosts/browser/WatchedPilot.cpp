/*
 * Polls the pilot straight into the step's input, then the watcher into a scratch one whose
 * presses and keys alone are appended.
 */
#include "hosts/browser/WatchedPilot.h"

namespace busline::browser {

void WatchedPilot::poll(const Engine& engine, StepInput& out) {
    pilot_.poll(engine, out);
    StepInput watched;
    watcher_.poll(engine, watched);
    out.presses.insert(out.presses.end(), watched.presses.begin(), watched.presses.end());
    out.keys.insert(out.keys.end(), watched.keys.begin(), watched.keys.end());
}

}  // namespace busline::browser
