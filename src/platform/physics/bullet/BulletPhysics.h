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

#include "platform/core/Math.h"
#include "platform/core/PhysicsBackend.h"

namespace busline {

class Component;
class SceneObject;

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

    // Vehicles are Bullet raycast vehicles, built once the chassis body is in
    // the world; they sit out the steps in which the body is kinematic.
    void attachVehicle(const Component& owner, const SceneObject& chassis,
                       VehicleDesign design) override;
    void detachVehicle(const Component& owner) override;
    VehicleDrive* vehicle(const Component& owner) override;
    float sweepScenery(Vec3 from, Vec3 to, float radius) override;

    struct ColliderEntry;
    struct BodyEntry;
    struct VehicleSlot;
    struct World;

  private:
    void resolve();
    void collectMoved();
    void forgetStructure();
    void placeCollider(ColliderEntry& e);
    void becomeMobile(ColliderEntry& e);
    void detachCollider(ColliderEntry& e);
    void rebuildCompound(BodyEntry& b);
    void applyBodySettings(BodyEntry& b);
    void applyGravity(BodyEntry& b);
    void buildVehicles();
    void destroyVehicle(VehicleSlot& v);
    void syncBodies();
    void syncBodySettings(BodyEntry& b);
    void syncVolume(ColliderEntry& e);
    void carry(ColliderEntry& e);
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
    // This step's volumes whose objects may have moved (all of them after
    // the structure was worked out again), and the trigger volumes carried
    // by bodies, placed every step.
    std::vector<ColliderEntry*> moved_;
    std::vector<ColliderEntry*> attached_;
};

}  // namespace busline
