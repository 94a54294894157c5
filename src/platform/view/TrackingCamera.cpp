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
// A lens framing two objects spans their angle apart this many times, and
// this many degrees more, so neither touches the frame's edge.
constexpr float kBothMargin = 1.2f;
constexpr float kBothPadding = 6.0f;
constexpr float kMostWidening = 2.0f;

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
    float lens = lensFor(glm::length(bus - eye));
    Vec3 aim = bus;
    if (alsoFrame && alsoFrame->activeInHierarchy()) {
        const Vec3 toBus = glm::normalize(bus - eye);
        const Vec3 toOther = glm::normalize(alsoFrame->position() - eye);
        const float apart =
            glm::degrees(std::acos(glm::clamp(glm::dot(toBus, toOther), -1.0f, 1.0f)));
        // Both fit in a lens at most so much wider than the bus's own, so
        // the bus keeps its share of the picture: widen to frame both,
        // aiming between.
        const float both = apart * kBothMargin + kBothPadding;
        if (both <= std::min(widestLens, lens * kMostWidening)) {
            lens = std::max(lens, both);
            aim = eye + glm::normalize(toBus + toOther) * glm::length(bus - eye);
        }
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
