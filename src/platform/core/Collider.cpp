/*
 * Describes a collision volume and keeps the physics backend in step with it: enabling adds the
 * volume, disabling takes it out again. An engine without a backend skips both.
 */
#include "platform/core/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

namespace {
unsigned long long nextColliderSerial = 0;
}  // namespace

Collider::Collider() : serial_(++nextColliderSerial) {}

void Collider::describe(ScriptType<Collider>& t) {
    t.field("shape", &Collider::shape);
    t.field("center", &Collider::center);
    t.field("size", &Collider::size);
    t.field("isTrigger", &Collider::isTrigger);
}

ColliderShape Collider::shapeKind() const {
    if (shape == "Sphere") return ColliderShape::Sphere;
    if (shape == "Capsule") return ColliderShape::Capsule;
    // Any other text, including a misspelt shape, counts as a box.
    return ColliderShape::Box;
}

void Collider::onEnable() {
    if (PhysicsBackend* p = engine().physics()) p->addCollider(*this);
}

void Collider::onDisable() {
    // Done with or without a backend, since pairs held by hand exist without one.
    engine().contacts().forget(*this);
    if (PhysicsBackend* p = engine().physics()) p->removeCollider(*this);
}

}  // namespace busline
