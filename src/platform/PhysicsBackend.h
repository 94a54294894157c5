// What the engine needs of a physics world. The engine owns the frame order
// and the contact events; a backend only moves bodies and says which volumes
// touch. Without a backend the engine still runs, and overlaps can be begun
// and ended by hand (tests and scenarios).
#pragma once

#include <utility>
#include <vector>

namespace busline {

class Collider;
class RigidBody;

class PhysicsBackend {
  public:
    virtual ~PhysicsBackend() = default;
    // Volumes and bodies join while they are active and enabled.
    virtual void addCollider(Collider& c) = 0;
    virtual void removeCollider(Collider& c) = 0;
    virtual void addBody(RigidBody& b) = 0;
    virtual void removeBody(RigidBody& b) = 0;
    // One fixed step: read transforms of moved objects, integrate, write back.
    virtual void step(float dt) = 0;
    // Every pair of volumes touching after the last step that should produce
    // events (trigger against anything; solid against solid with at least one
    // dynamic body). Order does not matter; the engine sorts.
    virtual void touchingPairs(std::vector<std::pair<Collider*, Collider*>>& out) = 0;
};

}  // namespace busline
