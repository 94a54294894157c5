#include "platform/physics/ChaseCamera.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

namespace {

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
        placed_ = true;
    } else {
        const float k = 1.0f - std::exp(-smoothing * engine().clock().deltaTime());
        yaw_ += k * angleDifference(wantYaw, yaw_);
        pitch_ += k * (pitchOffset - pitch_);
    }
    const Quat orbit = glm::angleAxis(glm::radians(yaw_), kWorldUp) *
                       glm::angleAxis(glm::radians(pitch_), Vec3{1.0f, 0.0f, 0.0f});
    const Vec3 centre = bus.position();
    object().setPosition(centre + orbit * Vec3{0.0f, height, -distance});
    object().lookAt(centre);
}

}  // namespace busline
