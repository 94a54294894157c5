// One level played headless, a frame at a time: the game on its content and
// store, the autopilot (or a seeded monkey) as the player, the narrator
// telling the run, its recording when asked, and the outcome line at the
// end. `busline play --headless --level N` runs the frames in a loop of its
// own; the WebAssembly build's host calls frame() from its loop instead.
#pragma once

#include <memory>

#include "app/LevelPlayOptions.h"

namespace busline::app {

class HeadlessLevel {
  public:
    explicit HeadlessLevel(const LevelPlayOptions& options);
    ~HeadlessLevel();
    HeadlessLevel(const HeadlessLevel&) = delete;
    HeadlessLevel& operator=(const HeadlessLevel&) = delete;

    // Prints the opening lines and starts the level; false when nothing is
    // left to play (it did not start, has no road, or could not record).
    bool start();
    // One frame of the level; false once it is over.
    bool frame();
    // Ends the run: the narrator's last lines, the recording closed, the
    // outcome line. Returns the exit status: 0 completed (or, for the
    // monkey, the store still sound), 1 failed, 2 no road to drive.
    int finish();

  private:
    struct Run;
    std::unique_ptr<Run> run_;
};

}  // namespace busline::app
