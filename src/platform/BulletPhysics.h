// The physics world on Bullet: rigid bodies built from the collision volumes
// on and under their objects, volumes without a body that follow their
// objects' transforms (walkers, doors, scenery), raycast vehicles on bodies,
// and the exact list of touching volume pairs the engine turns into events.
//
// Bookkeeping is lazy: adding or removing a volume or body only records the
// change (and drops every pointer to what went away at once); the next step
// works out which body each volume belongs to and rebuilds what changed. So
// components may come alive in any order, and reparenting an object moves its
// volumes to the right body at the next step. docs/physics.md describes the
// rules scripts can rely on.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/PhysicsBackend.h"

class btRaycastVehicle;

namespace busline {

class Component;
class SceneObject;

// How a raycast vehicle is built on its chassis body.
struct VehicleDesign {
    // Suspension mounting points in the chassis object's space; wheels in
    // front of the chassis origin (z > 0) are the front wheels.
    std::vector<Vec3> wheelPositions;
    float wheelRadius = 0.5f;
    float suspensionRestLength = 0.35f;
    // Spring rate per kilogram of chassis (Bullet's convention).
    float suspensionStiffness = 25.0f;
    // Bullet's friction slip: how much sideways and driving grip a tyre has.
    float tyreGrip = 1.0f;
};

class BulletPhysics : public PhysicsBackend {
  public:
    BulletPhysics();
    ~BulletPhysics() override;
    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    void addCollider(Collider& c) override;
    void removeCollider(Collider& c) override;
    void addBody(RigidBody& b) override;
    void removeBody(RigidBody& b) override;
    void step(float dt) override;
    void touchingPairs(std::vector<std::pair<Collider*, Collider*>>& out) override;

    // A raycast vehicle for `owner`, riding on the body of `chassis`. It is
    // built once that body is in the world and sits out the steps in which
    // the body is kinematic.
    void attachVehicle(const Component& owner, const SceneObject& chassis, VehicleDesign design);
    void detachVehicle(const Component& owner);
    // The vehicle of `owner` while it takes part in the step, else nullptr.
    btRaycastVehicle* vehicle(const Component& owner) const;

    struct ColliderEntry;
    struct BodyEntry;
    struct VehicleSlot;
    struct World;

  private:
    void resolve();
    bool chainsIntact() const;
    void placeCollider(ColliderEntry& e);
    void detachCollider(ColliderEntry& e);
    void rebuildCompound(BodyEntry& b);
    void applyBodySettings(BodyEntry& b);
    void applyGravity(BodyEntry& b);
    void buildVehicles();
    void destroyVehicle(VehicleSlot& v);
    void syncBodies();
    void syncBodySettings(BodyEntry& b);
    void syncVolume(ColliderEntry& e);
    void driveVehicles(float dt);
    void forgetTriggerContacts();
    void readBack();

    std::unique_ptr<World> world_;
    // Creation order, which is the order everything enters the world in, so
    // that the same scene always simulates the same way.
    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<std::unique_ptr<VehicleSlot>> vehicles_;
    std::unordered_map<const SceneObject*, BodyEntry*> bodyOf_;
    bool dirty_ = false;
};

}  // namespace busline
