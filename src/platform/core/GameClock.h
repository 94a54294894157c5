// The game clock: one global speed (0 paused, 1 normal, anything between for
// slow motion), the game-time length of the last frame, and real time for
// whatever must ignore the speed. Game logic never reads the wall clock.
#pragma once

namespace busline {

class GameClock {
  public:
    float speed() const { return speed_; }
    // The last writer wins; negative speeds count as paused.
    void setSpeed(float speed) { speed_ = speed < 0.0f ? 0.0f : speed; }

    // Game seconds of the last frame (0 while paused).
    float deltaTime() const { return float(delta_); }
    double time() const { return time_; }
    float realDeltaTime() const { return float(realDelta_); }
    double realTime() const { return realTime_; }
    unsigned long long frame() const { return frame_; }

    // Advances by one frame of `realSeconds`, scaled by the current speed.
    void advance(double realSeconds) {
        realDelta_ = realSeconds;
        delta_ = realSeconds * speed_;
        realTime_ += realSeconds;
        time_ += delta_;
        ++frame_;
    }

  private:
    float speed_ = 1.0f;
    double delta_ = 0.0;
    double time_ = 0.0;
    double realDelta_ = 0.0;
    double realTime_ = 0.0;
    unsigned long long frame_ = 0;
};

}  // namespace busline
