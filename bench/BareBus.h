// The bare-Bullet worlds the physics benchmarks step against ours: the pair
// filter our backend uses, the bus body, its trigger detector and its raycast
// vehicle built with the engine's own tuning, written straight on Bullet.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/PhysicsBackend.h"
#include "platform/physics/bullet/BulletVehicle.h"

namespace busline::bench {

// Bullet's pairs as our backend filters them: a trigger with anything, two
// solids when one moves; never two volumes of the bus, which are marked by
// their second user index, and never two pieces of scenery.
constexpr int kBusVolume = 1;
struct SamePairsAsOurs : btOverlapFilterCallback {
    static bool trigger(const btCollisionObject& o) { return !o.hasContactResponse(); }
    static bool moving(const btCollisionObject& o) { return !o.isStaticOrKinematicObject(); }
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto& a = *static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto& b = *static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a.getUserIndex2() == kBusVolume && b.getUserIndex2() == kBusVolume) return false;
        if (a.isStaticObject() && b.isStaticObject()) return false;
        return trigger(a) || trigger(b) || moving(a) || moving(b);
    }
};

inline std::unique_ptr<btRigidBody> addBareBusBody(btDiscreteDynamicsWorld& world,
                                                   btCompoundShape& shape, float mass,
                                                   const btTransform& pose) {
    btVector3 inertia;
    shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    auto bus = std::make_unique<btRigidBody>(info);
    bus->setWorldTransform(pose);
    bus->forceActivationState(DISABLE_DEACTIVATION);
    bus->setUserIndex2(kBusVolume);
    world.addRigidBody(bus.get());
    return bus;
}

inline std::unique_ptr<btCollisionObject> addBareDetector(btDiscreteDynamicsWorld& world,
                                                          btCollisionShape& shape) {
    auto detector = std::make_unique<btCollisionObject>();
    detector->setCollisionShape(&shape);
    detector->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    detector->forceActivationState(DISABLE_DEACTIVATION);
    detector->setUserIndex2(kBusVolume);
    world.addCollisionObject(detector.get(), btBroadphaseProxy::DefaultFilter,
                             btBroadphaseProxy::AllFilter);
    return detector;
}

inline std::unique_ptr<btRaycastVehicle> addBareVehicle(btDiscreteDynamicsWorld& world,
                                                        btRigidBody& bus,
                                                        btVehicleRaycaster& raycaster, float mass,
                                                        const VehicleDesign& design) {
    const btRaycastVehicle::btVehicleTuning tuning = vehicleTuning(design, mass);
    auto vehicle = std::make_unique<btRaycastVehicle>(tuning, &bus, &raycaster);
    addVehicleWheels(*vehicle, design, tuning);
    world.addAction(vehicle.get());
    return vehicle;
}

// The rear wheels pull, the front ones steer, as our vehicle drives them.
inline void driveBare(btRaycastVehicle& vehicle, float throttle, float steer) {
    for (int w = 0; w < vehicle.getNumWheels(); ++w) {
        const bool front = vehicle.getWheelInfo(w).m_bIsFrontWheel;
        vehicle.applyEngineForce(front ? 0.0f : throttle * 14000.0f / 2, w);
        vehicle.setSteeringValue(front ? steer * 0.6f : 0.0f, w);
    }
}

// What every bare world holds: Bullet's world with our gravity and pair
// filter, the volumes and shapes it owns, and the bus on its vehicle.
struct BareWorld {
    BareWorld() {
        world_.setGravity(btVector3(0, -kGravity, 0));
        world_.getPairCache()->setOverlapFilterCallback(&filter_);
    }
    ~BareWorld() {
        if (vehicle_) world_.removeAction(vehicle_.get());
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
        if (bus_) world_.removeRigidBody(bus_.get());
    }
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    SamePairsAsOurs filter_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    btDefaultVehicleRaycaster raycaster_{&world_};
    btCompoundShape busShape_{false};
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::unique_ptr<btRigidBody> bus_;
    btCollisionObject* detector_ = nullptr;
    std::unique_ptr<btRaycastVehicle> vehicle_;
};

}  // namespace busline::bench
