#include "platform/view/TrackingCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"
#include "platform/view/Camera.h"

namespace busline {

namespace {

// Where on the bus the view aims: above its origin, at the middle of its side.
constexpr float kAimHeight = 1.5f;

}  // namespace

void TrackingCamera::describe(ScriptType<TrackingCamera>& t) {
    t.field("targetTag", &TrackingCamera::targetTag);
    t.field("alsoFrame", &TrackingCamera::alsoFrame);
    t.field("smoothing", &TrackingCamera::smoothing);
    t.field("frameSpan", &TrackingCamera::frameSpan);
    t.field("widestLens", &TrackingCamera::widestLens);
    t.field("narrowestLens", &TrackingCamera::narrowestLens);
}

void TrackingCamera::onEnable() {
    placed_ = false;
}

const SceneObject* TrackingCamera::findTarget() const {
    for (const SceneObject* o : object().scene().allObjects())
        if (o->activeInHierarchy() && o->compareTag(targetTag)) return o;
    return nullptr;
}

float TrackingCamera::lensFor(float distance) const {
    const float wanted =
        glm::degrees(2.0f * std::atan(frameSpan * 0.5f / std::max(distance, 0.1f)));
    return glm::clamp(wanted, narrowestLens, widestLens);
}

void TrackingCamera::lateUpdate() {
    const SceneObject* target = findTarget();
    if (!target) return;
    const Vec3 eye = object().position();
    const Vec3 bus = target->position() + kWorldUp * kAimHeight;
    const float lens = lensFor(glm::length(bus - eye));
    Vec3 aim = bus;
    if (alsoFrame && alsoFrame->activeInHierarchy()) {
        const Vec3 other = alsoFrame->position();
        const float apart = glm::degrees(std::acos(glm::clamp(
            glm::dot(glm::normalize(bus - eye), glm::normalize(other - eye)), -1.0f, 1.0f)));
        // Both fit in the lens zoomed on the bus: aim between them.
        if (apart * 1.6f < lens) aim = bus + (other - bus) * 0.3f;
    }
    if (!placed_ || smoothing <= 0.0f) {
        lookingAt_ = aim;
        lens_ = lens;
        placed_ = true;
    } else {
        const float k = 1.0f - std::exp(-smoothing * engine().clock().deltaTime());
        lookingAt_ += k * (aim - lookingAt_);
        lens_ += k * (lens - lens_);
    }
    object().lookAt(lookingAt_);
    if (Camera* camera = object().get<Camera>()) camera->fieldOfView = lens_;
}

}  // namespace busline
