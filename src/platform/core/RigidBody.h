// A rigid body: mass, gravity, a kinematic switch and forces. The scripts
// "freeze" a body (kinematic: physics no longer moves it, whatever forces or
// controls do) and "release" it (dynamic again), and push it with a
// continuous force that acts over the next physics step.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class RigidBody : public Script<RigidBody> {
  public:
    static void describe(ScriptType<RigidBody>& t);

    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    Vec3 velocity{0.0f};

    void freeze() { isKinematic = true; }
    void release() { isKinematic = false; }
    // A world-space force in newtons, applied over the next physics step.
    void addForce(Vec3 force) { pendingForce_ += force; }
    Vec3 pendingForce() const { return pendingForce_; }
    Vec3 takePendingForce() {
        Vec3 f = pendingForce_;
        pendingForce_ = Vec3{0.0f};
        return f;
    }

    void* backendData = nullptr;

    void onEnable() override;
    void onDisable() override;

  private:
    Vec3 pendingForce_{0.0f};
};

}  // namespace busline
