// The game clock: one global speed (0 paused, 1 normal, anything between for
// slow motion), the game-time length of the last frame, and real time for
// whatever must ignore the speed. Game logic never reads the wall clock.
//
// Times are doubles summed with a compensation term (ExactSum), so the clock
// carries no rounding error from frame to frame: after N frames of d seconds
// it reads N * d to within one rounding, and a wait of N * d seconds ends on
// frame N at any frame time, however long the game runs.
#pragma once

#include "platform/core/ExactSum.h"

namespace busline {

class GameClock {
  public:
    float speed() const { return float(speed_); }
    // The last writer wins; negative speeds count as paused.
    void setSpeed(double speed) { speed_ = speed < 0.0 ? 0.0 : speed; }
    // While held (a full-screen ad covers the game) no game time passes,
    // whatever the speed; the speed the scripts set is kept for after.
    void setHeld(bool held) { held_ = held; }
    bool held() const { return held_; }
    // Whether the next frame moves game time on.
    bool running() const { return !held_ && speed_ > 0.0; }

    // Game seconds of the last frame (0 while paused). Scripts that scale a
    // motion by it may read the float; anything that sums it reads the double.
    float deltaTime() const { return float(delta_); }
    double deltaSeconds() const { return delta_; }
    double time() const { return time_.value; }
    float realDeltaTime() const { return float(realDelta_); }
    double realTime() const { return realTime_.value; }
    unsigned long long frame() const { return frame_; }

    // Advances by one frame of `realSeconds`, scaled by the current speed.
    void advance(double realSeconds) {
        realDelta_ = realSeconds;
        delta_ = held_ ? 0.0 : realSeconds * speed_;
        realTime_.add(realSeconds);
        time_.add(delta_);
        ++frame_;
    }

  private:
    double speed_ = 1.0;
    bool held_ = false;
    double delta_ = 0.0;
    ExactSum time_;
    double realDelta_ = 0.0;
    ExactSum realTime_;
    unsigned long long frame_ = 0;
};

}  // namespace busline
