// One level played to its end on a game's engine: with the store prepared by
// openLevel (LevelStart.h), the gameplay scene is
// started straight away (as the menu does three seconds after a level
// button), and frames run until the complete or failed screen shows, or
// until the countdown and a margin are long gone. Whoever plays is the
// engine's input source; the run only watches.
#pragma once

#include <functional>
#include <string>

#include "game/LevelStart.h"
#include "platform/core/Engine.h"

namespace busline {

struct LevelOutcome {
    bool completed = false;
    std::string reason;     // why it did not complete; empty when it did
    double gameTime = 0.0;  // game seconds from the level's start to its end
    double countdownLeft = 0.0;
    int stopsServed = 0;   // stops whose volume served the bus
    bool playable = true;  // false: the level was not played, having nothing to drive
};

class LevelRun {
  public:
    // `start` loads "GamePlay" and runs its first frame; `frame` runs one
    // frame of the game; `afterFrame` (may be empty) is called after each,
    // for a narrator.
    LevelRun(Engine& engine, std::function<void()> start, std::function<void()> frame,
             std::function<void()> afterFrame = {});

    // Asked once the level has started; a level it refuses is not played.
    void setPlayable(std::function<bool(const Engine&)> playable) {
        playable_ = std::move(playable);
    }

    // Starts the level and plays until it ends or `limit` game seconds have passed.
    LevelOutcome play(double limit = kDefaultLimit);

    // The countdown's four minutes and half a minute more.
    static constexpr double kDefaultLimit = 270.0;
    // Real time allowed, as a multiple of the limit, for pauses and slow motion.
    static constexpr double kRealTimeAllowance = 4.0;

  private:
    LevelOutcome outcome(double started) const;

    Engine& engine_;
    std::function<void()> start_;
    std::function<void()> frame_;
    std::function<void()> afterFrame_;
    std::function<bool(const Engine&)> playable_;
};

// The outcome as one line: "complete" or "failed (reason)", game time,
// countdown left, stops served.
std::string describeOutcome(const LevelOutcome& outcome);

}  // namespace busline
