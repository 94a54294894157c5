/*
 * Each update turns speed and the clock's elapsed time into one step length and spends it in
 * order: a pause may swallow part of the time, approach uses what it needs to reach the path, and
 * follow adds the rest to travelled_. The pose is then looked up from that distance, so travelled_
 * carries the progress from frame to frame.
 */
#include "platform/paths/PathMover.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"
#include "platform/paths/PathContainer.h"

namespace busline {

void PathMover::describe(ScriptType<PathMover>& t) {
    t.field("path", &PathMover::path);
    t.field("speed", &PathMover::speed);
    t.field("moveToPath", &PathMover::moveToPath);
    t.field("reverse", &PathMover::reverse);
    t.field("startOnEnable", &PathMover::startOnEnable);
    t.field("loop", &PathMover::loop);
    t.op("startMove", &PathMover::startMove);
    t.op("resume", &PathMover::resume);
}

void PathMover::startMove() {
    PathContainer& p = *path;
    backwards_ = reverse;
    travelled_ = 0.0f;
    paused_ = false;
    pauseLeft_ = 0.0f;
    if (moveToPath) {
        phase_ = Phase::Approach;
        return;
    }
    // Set before follow runs, because follow may move the phase on to Done at once, as it does on
    // a path of zero length.
    phase_ = Phase::Follow;
    follow(p, 0.0f);
}

void PathMover::pause(float seconds) {
    paused_ = true;
    pauseLeft_ = std::max(0.0f, seconds);
}

void PathMover::resume() {
    paused_ = false;
    pauseLeft_ = 0.0f;
}

void PathMover::setPath(Ref<PathContainer> p) {
    path = std::move(p);
    // Idle rather than Done, so finished() does not report an abandoned run as completed.
    phase_ = Phase::Idle;
}

bool PathMover::isMoving() const {
    return (phase_ == Phase::Approach || phase_ == Phase::Follow) && !paused_;
}

void PathMover::onEnable() {
    if (startOnEnable) startMove();
}

void PathMover::update() {
    if (phase_ != Phase::Approach && phase_ != Phase::Follow) return;
    float dt = engine().clock().deltaTime();
    if (paused_) dt = resumeAfter(dt);
    if (paused_) return;
    // A path that went away ends the run, with one report.
    if (!path) phase_ = Phase::Idle;
    PathContainer& p = *path;
    float step = speed * dt;
    if (phase_ == Phase::Approach) step = approach(p, step);
    if (phase_ == Phase::Follow) follow(p, step);
}

// Counts a timed pause down; returns the part of `dt` left after it ended.
float PathMover::resumeAfter(float dt) {
    if (pauseLeft_ <= 0.0f) return 0.0f;
    // A pause ending inside a frame costs only its own share: with 0.01 s left and a dt of 0.03,
    // the other 0.02 s is still travelled.
    pauseLeft_ -= dt;
    if (pauseLeft_ > 0.0f) return 0.0f;
    const float left = -pauseLeft_;
    resume();
    return left;
}

// Walks straight toward the run's starting point; returns what is left of
// `step` once there.
float PathMover::approach(PathContainer& p, float step) {
    const Vec3 start = p.positionAt(along(p.length()));
    const Vec3 here = object().position();
    const float gap = glm::length(start - here);
    if (gap > 0.0f) object().setRotation(lookRotation(start - here, kWorldUp, object().rotation()));
    object().moveTowards(start, step);
    // The unused step goes to follow in the same frame: a gap of 0.3 and a step of 0.5 leave 0.2.
    if (gap > step) return 0.0f;
    phase_ = Phase::Follow;
    return step - gap;
}

void PathMover::follow(PathContainer& p, float step) {
    const float total = p.length();
    travelled_ += step;
    if (travelled_ >= total) {
        if (loop && total > 0.0f) {
            // Keeps the overshoot: on a 10 m path, 9.8 plus 0.5 wraps to 0.3. A zero length never
            // gets here, as fmod by zero gives NaN.
            travelled_ = std::fmod(travelled_, total);
        } else {
            travelled_ = total;
            phase_ = Phase::Done;
        }
    }
    const PathContainer::Pose pose = p.poseAt(along(total));
    object().setPosition(pose.position);
    const Vec3 heading = pose.direction * (backwards_ ? -1.0f : 1.0f);
    object().setRotation(lookRotation(heading, kWorldUp, object().rotation()));
}

// Where the run stands on the curve, measured from the path's first point.
float PathMover::along(float length) const {
    // With 10 of 30 m covered, a reversed run stands at 20.
    return backwards_ ? length - travelled_ : travelled_;
}

}  // namespace busline
