// The bus of the bare-Bullet worlds the physics benchmarks step against ours:
// the pair filter our backend uses, the bus body, its trigger detector and its
// raycast vehicle tuned as our VehicleController tunes it, written straight on
// Bullet.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>

#include "platform/core/Math.h"

namespace busline::bench {

constexpr float kBareGravity = 9.81f;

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

struct BareWheels {
    float suspensionStiffness;
    float suspensionRestLength;
    float tyreGrip;
    float wheelRadius;
};

template <typename Positions>
std::unique_ptr<btRaycastVehicle> addBareVehicle(btDiscreteDynamicsWorld& world, btRigidBody& bus,
                                                 btVehicleRaycaster& raycaster, float mass,
                                                 const BareWheels& w, const Positions& wheels) {
    btRaycastVehicle::btVehicleTuning tuning;
    const float critical = 2.0f * std::sqrt(w.suspensionStiffness);
    tuning.m_suspensionStiffness = w.suspensionStiffness;
    tuning.m_suspensionCompression = 0.3f * critical;
    tuning.m_suspensionDamping = 0.5f * critical;
    tuning.m_maxSuspensionTravelCm = w.suspensionRestLength * 100.0f;
    tuning.m_frictionSlip = w.tyreGrip;
    tuning.m_maxSuspensionForce = 4.0f * mass * kBareGravity;
    auto vehicle = std::make_unique<btRaycastVehicle>(tuning, &bus, &raycaster);
    vehicle->setCoordinateSystem(0, 1, 2);
    for (const Vec3& p : wheels)
        vehicle
            ->addWheel(btVector3(p.x, p.y, p.z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                       w.suspensionRestLength, w.wheelRadius, tuning, p.z > 0)
            .m_rollInfluence = 0.1f;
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

}  // namespace busline::bench
