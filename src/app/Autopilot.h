// Plays a road of steps on a headless runner, the way a player would: one
// frame at a time, pressing buttons, moving the bus onto stops, holding the
// overlaps that physics would make, and waiting for the game to answer. The
// narrator watches after every frame. Every wait is bounded, so a road always
// ends, and the first step that cannot be done ends it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/Narrator.h"
#include "app/RoadStep.h"
#include "harness/HeadlessRunner.h"

namespace busline::app {

class Autopilot {
  public:
    Autopilot(HeadlessRunner& runner, Narrator& narrator) : runner_(runner), narrator_(narrator) {}

    // True when every step was done; otherwise failure() says which was not.
    bool drive(const std::vector<RoadStep>& road);
    const std::string& failure() const { return failure_; }

  private:
    // Slow motion stretches a game-time wait; this many times its length in
    // real time is the most a wait may take.
    static constexpr double kRealTimeAllowance = 10.0;

    // Empty when done; otherwise why not.
    std::string run(const RoadStep& step);
    void frame();
    // Frames until `done` holds or `seconds` of game time have passed; true if it held.
    bool waitFor(const std::function<bool()>& done, double seconds);
    bool shown(const std::string& path) const;
    std::string sceneName() const;

    HeadlessRunner& runner_;
    Narrator& narrator_;
    std::string failure_;
};

}  // namespace busline::app
