// A player who mashes: seeded random input for a soak. Each step it may
// press any button on screen (pause, resume, restart, home, the doors, the
// level buttons of the menu alike), send a game key, and steer, accelerate,
// brake and boost wildly, holding each choice for a random while. The same
// seed gives the same input against the same game.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/InputSource.h"
#include "platform/view/FrameViewBuilder.h"

namespace busline::autopilot {

class MonkeyInput : public InputSource {
  public:
    explicit MonkeyInput(uint64_t seed);

    void poll(const Engine& engine, StepInput& out) override;
    int pressesMade() const { return presses_; }

  private:
    void newDrive();
    float unit();             // in [0, 1)
    size_t below(size_t n);   // in [0, n)

    // The screen as a player sees it, looked at only when about to press.
    FrameViewBuilder eyes_;
    FrameView view_;
    std::mt19937_64 random_;
    DriveInput drive_;
    int holdSteps_ = 0;
    int presses_ = 0;
};

// Every button the view shows that takes a press, by path, back to front.
std::vector<std::string> shownButtonPaths(const FrameView& view);

}  // namespace busline::autopilot
