/*
 * Gives the body's fields their script names and enters or removes the body in the physics backend
 * as it is enabled or disabled, doing nothing without a backend.
 */
#include "platform/core/RigidBody.h"

#include "platform/core/Engine.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

void RigidBody::describe(ScriptType<RigidBody>& t) {
    t.field("mass", &RigidBody::mass);
    t.field("isKinematic", &RigidBody::isKinematic);
    t.field("useGravity", &RigidBody::useGravity);
    t.field("velocity", &RigidBody::velocity);
}

void RigidBody::onEnable() {
    if (PhysicsBackend* p = engine().physics()) p->addBody(*this);
}

void RigidBody::onDisable() {
    if (PhysicsBackend* p = engine().physics()) p->removeBody(*this);
}

}  // namespace busline
