#include "platform/physics/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/PhysicsBackend.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

namespace {

// The ball that must stay clear of scenery: a little more than the distance
// from the eye to the corners of a 60 degree lens's near plane at 0.5 m on
// a wide window.
constexpr float kLensRadius = 0.8f;
// The ball that sees obstacles coming, so the camera eases in before the
// line of sight is cut. It starts higher than the road-level scenery round
// the bus (pavements, kerbs) reaches once grown by it, so only what stands
// up from the ground warns.
constexpr float kWarningRadius = 1.4f;
// The camera pulls in fast and lets out slowly (per second of game time).
constexpr float kPullInRate = 10.0f;
constexpr float kLetOutRate = 1.5f;
// Where the line of sight starts: above the target's origin, inside the bus
// body, so the sweep never starts in the road under it.
constexpr float kPivotHeight = 2.0f;
// How far past `distance` the room for the player's own view is looked for.
constexpr float kRoomFactor = 2.0f;

// The difference a - b brought into -180..180, the short way round.
float angleDifference(float a, float b) {
    return std::remainder(a - b, 360.0f);
}

}  // namespace

void ChaseCamera::describe(ScriptType<ChaseCamera>& t) {
    t.field("target", &ChaseCamera::target);
    t.field("distance", &ChaseCamera::distance);
    t.field("height", &ChaseCamera::height);
    t.field("smoothing", &ChaseCamera::smoothing);
    t.field("yawOffset", &ChaseCamera::yawOffset);
    t.field("pitchOffset", &ChaseCamera::pitchOffset);
}

void ChaseCamera::setOrbitOffsets(float yaw, float pitch) {
    yawOffset = yaw;
    pitchOffset = pitch;
}

ChaseCamera* ChaseCamera::following(const SceneObject& bus) {
    ChaseCamera* first = nullptr;
    for (SceneObject* o : bus.scene().allObjects())
        for (auto& c : o->components()) {
            auto* camera = dynamic_cast<ChaseCamera*>(c.get());
            if (!camera || !camera->isActiveAndEnabled()) continue;
            if (camera->target.refersTo(&bus)) return camera;
            if (!first) first = camera;
        }
    return first;
}

void ChaseCamera::onEnable() {
    placed_ = false;
}

Vec3 ChaseCamera::pulledIn(Vec3 pivot, Vec3 wanted) {
    PhysicsBackend* physics = engine().physics();
    const float length = glm::length(wanted - pivot);
    if (!physics || length < kLensRadius) {
        room_ = 0.0f;
        return wanted;
    }
    const Vec3 far = pivot + (wanted - pivot) * kRoomFactor;
    const float hard = std::min(1.0f, physics->sweepScenery(pivot, far, kLensRadius) * kRoomFactor);
    const float soft = std::min(hard, physics->sweepScenery(pivot, wanted, kWarningRadius));
    room_ = glm::length(pivot + (far - pivot) * (hard / kRoomFactor) - target->position());
    if (!placed_) {
        reach_ = soft;
    } else {
        const float rate = soft < reach_ ? kPullInRate : kLetOutRate;
        reach_ += (1.0f - std::exp(-rate * engine().clock().deltaTime())) * (soft - reach_);
    }
    reach_ = std::min(reach_, hard);
    return pivot + (wanted - pivot) * reach_;
}

void ChaseCamera::lateUpdate() {
    // With no target the camera reports once and stops until re-enabled,
    // rather than once per frame.
    if (!target) setEnabled(false);
    const SceneObject& bus = *target;
    const Vec3 ahead = bus.forward();
    // The bus's heading about the vertical; pointing straight up or down it
    // has none, and the view keeps the heading it had.
    const bool level = ahead.x * ahead.x + ahead.z * ahead.z > 1e-8f;
    const float heading = level ? glm::degrees(std::atan2(ahead.x, ahead.z)) : yaw_ + yawOffset;
    // A negative offset turns the orbit toward the bus's left (-x), the door side.
    const float wantYaw = heading - yawOffset;
    if (!placed_ || smoothing <= 0.0f) {
        yaw_ = wantYaw;
        pitch_ = pitchOffset;
    } else {
        const float k = 1.0f - std::exp(-smoothing * engine().clock().deltaTime());
        yaw_ += k * angleDifference(wantYaw, yaw_);
        pitch_ += k * (pitchOffset - pitch_);
    }
    const Quat orbit = glm::angleAxis(glm::radians(yaw_), kWorldUp) *
                       glm::angleAxis(glm::radians(pitch_), Vec3{1.0f, 0.0f, 0.0f});
    const Vec3 centre = bus.position();
    const Vec3 wanted = centre + orbit * Vec3{0.0f, height, -distance};
    object().setPosition(pulledIn(centre + kWorldUp * kPivotHeight, wanted));
    placed_ = true;
    object().lookAt(centre);
}

}  // namespace busline
