// Walks a figure (or drives a vehicle) along a PathContainer at a constant
// speed in game time, facing the way it goes. A start either places the
// mover on the path's starting point at once or, with `moveToPath`, first
// walks it there in a straight line. `reverse` makes the next start run the
// path from its last point back to its first. A paused game clock stops it,
// and so does pause(), for a while or until resume().
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;
class PathContainer;

class PathMover : public Script<PathMover> {
  public:
    static void describe(ScriptType<PathMover>& t);

    Ref<PathContainer> path;
    float speed = 2.0f;  // metres per second of game time
    bool moveToPath = false;
    bool reverse = false;
    bool startOnEnable = false;
    bool loop = false;  // start over at the far end instead of stopping

    // Begins the path from its start (the far end when reversed), also when
    // already on the way.
    void startMove();
    // Holds the mover where it is: for `seconds` of game time, or with 0
    // until resume().
    void pause(float seconds);
    void resume();
    // Follows `p` from the next start on; a run in progress ends here.
    void setPath(Ref<PathContainer> p);

    // On the way and not paused.
    bool isMoving() const;
    // Reached the end of the path (never, when looping).
    bool finished() const { return phase_ == Phase::Done; }
    // Distance covered along the path since the last start, not counting
    // the walk to the path.
    float distanceTravelled() const { return travelled_; }

    void onEnable() override;
    void update() override;

  private:
    enum class Phase { Idle, Approach, Follow, Done };
    float resumeAfter(float dt);
    float approach(PathContainer& p, float step);
    void follow(PathContainer& p, float step);
    float along(float length) const;

    Phase phase_ = Phase::Idle;
    bool backwards_ = false;  // direction of the current run, fixed at its start
    float travelled_ = 0.0f;
    bool paused_ = false;
    float pauseLeft_ = 0.0f;  // seconds; 0 while paused until resumed
};

}  // namespace busline
