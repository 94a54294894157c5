// One level played to its end on a game's engine: with the store prepared by
// openLevel (LevelStart.h), the gameplay scene is
// started straight away (as the menu does three seconds after a level
// button), and frames run until the complete or failed screen shows, or
// until the countdown and a margin are long gone. Whoever plays is the
// engine's input source; the run only watches.
#pragma once

#include <functional>
#include <optional>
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
    std::optional<int> health;  // left, in a level that shows the health bar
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

    // Asked after every frame; the run ends early when it says so (a signal came).
    void setStopWhen(std::function<bool()> stop) { stop_ = std::move(stop); }

    // Starts the level and plays until it ends or `limit` game seconds have passed.
    LevelOutcome play(double limit = kDefaultLimit);

    // The same, a frame at a time, for a host that runs the loop itself:
    // begin() starts the level (false: it did not start or is not played),
    // advance() runs one frame while the level lasts (false once it has
    // ended), and result() is the outcome so far.
    bool begin(double limit = kDefaultLimit);
    bool advance();
    LevelOutcome result() const { return outcome_ ? *outcome_ : outcome(started_); }

    // The countdown's four minutes and half a minute more.
    static constexpr double kDefaultLimit = 270.0;
    // Real time allowed, as a multiple of the limit, for pauses and slow motion.
    static constexpr double kRealTimeAllowance = 4.0;

  private:
    LevelOutcome outcome(double started) const;
    bool running() const;

    Engine& engine_;
    std::function<void()> start_;
    std::function<void()> frame_;
    std::function<void()> afterFrame_;
    std::function<bool(const Engine&)> playable_;
    std::function<bool()> stop_;
    double limit_ = kDefaultLimit;
    double started_ = 0.0;
    double realStarted_ = 0.0;
    std::optional<LevelOutcome> outcome_;  // set when the level did not start or is not played
};

// The outcome as one line: "complete" or "failed (reason)", game time,
// countdown left, stops served.
std::string describeOutcome(const LevelOutcome& outcome);

}  // namespace busline
