// One physics step of a level-sized world through the engine, against Bullet
// stepping an equivalent world built directly with Bullet:
//   physics_step_vs_bare_bullet   a bus driving on its raycast vehicle, 200
//                                 static boxes, 100 trigger volumes and 20
//                                 walkers moved by their transforms
// Ours is a whole engine frame of one physics step: the vehicle's controls,
// syncing transforms into Bullet and poses back, the step, the touching
// pairs and their contact events. The bare world does the same moves by hand
// and calls stepSimulation. The bare world filters pairs by the rule ours
// uses (a pair is tested when one side is a trigger or a moving body, never
// two volumes of one body), so both test the same pairs: Bullet's default
// filter would skip the triggers against the road (two fixed objects) and
// keep the walkers against it.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BareBus.h"
#include "Ratio.h"
#include "harness/HeadlessRunner.h"
#include "platform/core/Collider.h"
#include "platform/core/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/bullet/BulletPhysics.h"

namespace busline::bench {
namespace {

constexpr float kStep = 0.02f;
constexpr int kBoxes = 200;
constexpr int kTriggers = 100;
constexpr int kWalkers = 20;
constexpr float kBusMass = 12000.0f;
constexpr float kThrottle = 0.4f;
constexpr float kSteer = 0.5f;
const Vec3 kBusStart{0, 0.3f, -30};
const Vec3 kBusBody{2.5f, 2.8f, 11.0f};
const Vec3 kBusBodyCentre{0, 1.9f, 0};
const Vec3 kDetector{2.0f, 2.0f, 10.0f};
const Vec3 kBox{2, 2, 2};
const Vec3 kTrigger{4, 3, 4};
constexpr float kWalkerRadius = 0.3f;
constexpr float kWalkerHeight = 1.8f;

// Scenery in a ring round the driving area, resting on the road.
Vec3 boxAt(int i) {
    const float angle = float(i) * 6.2831853f / kBoxes;
    const float radius = 80.0f + float(i % 4) * 6.0f;
    return {radius * std::cos(angle), 1.0f, radius * std::sin(angle)};
}

// Stops and zones on a grid over the driving area.
Vec3 triggerAt(int i) {
    return {-45.0f + float(i % 10) * 10.0f, 1.51f, -45.0f + float(i / 10) * 10.0f};
}

// Walkers pace back and forth through the triggers.
Vec3 walkerAt(int i, long long step) {
    const Vec3 base = triggerAt(i * 5) + Vec3{5.0f, 0.0f, 0.0f};
    const float swing = 6.0f * std::sin(float(step) * kStep * 0.8f + float(i));
    return {base.x + swing, kWalkerHeight * 0.5f + 0.01f, base.z};
}

Collider& volume(SceneObject& o, const char* shape, Vec3 size, bool trigger) {
    Collider& c = o.add<Collider>();
    c.shape = shape;
    c.size = size;
    c.isTrigger = trigger;
    return c;
}

void level(Scene& s) {
    SceneObject& road = s.createObject("Road");
    road.setPosition({0, -0.5f, 0});
    volume(road, "Box", {400, 1, 400}, false);
    SceneObject& bus = s.createObject("Bus");
    bus.setPosition(kBusStart);
    bus.add<RigidBody>().mass = kBusMass;
    volume(bus, "Box", kBusBody, false).center = kBusBodyCentre;
    bus.add<VehicleController>();
    volume(bus.createChild("Detector"), "Box", kDetector, true).center = kBusBodyCentre;
    for (int i = 0; i < kBoxes; ++i) {
        SceneObject& box = s.createObject("Box" + std::to_string(i));
        box.setPosition(boxAt(i));
        volume(box, "Box", kBox, false);
    }
    for (int i = 0; i < kTriggers; ++i) {
        SceneObject& zone = s.createObject("Zone" + std::to_string(i));
        zone.setPosition(triggerAt(i));
        volume(zone, "Box", kTrigger, true);
    }
    for (int i = 0; i < kWalkers; ++i) {
        SceneObject& walker = s.createObject("Walker" + std::to_string(i));
        walker.setPosition(walkerAt(i, 0));
        volume(walker, "Capsule", {kWalkerRadius, kWalkerHeight, 0}, false);
    }
}

// The same level straight on Bullet, the way a game without our engine
// would set it up.
class BareLevel {
  public:
    BareLevel() {
        world_.setGravity(btVector3(0, -kBareGravity, 0));
        world_.getPairCache()->setOverlapFilterCallback(&filter_);
        addStatic(road_, btVector3(200, 0.5f, 200), btVector3(0, -0.5f, 0));
        for (int i = 0; i < kBoxes; ++i) {
            auto shape = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
            auto object = std::make_unique<btCollisionObject>();
            place(*object, boxAt(i));
            object->setCollisionShape(shape.get());
            world_.addCollisionObject(object.get());
            keep(std::move(shape), std::move(object));
        }
        for (int i = 0; i < kTriggers; ++i) {
            auto shape = std::make_unique<btBoxShape>(btVector3(2, 1.5f, 2));
            auto object = std::make_unique<btCollisionObject>();
            place(*object, triggerAt(i));
            object->setCollisionShape(shape.get());
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world_.addCollisionObject(object.get());
            keep(std::move(shape), std::move(object));
        }
        for (int i = 0; i < kWalkers; ++i) {
            auto object = std::make_unique<btCollisionObject>();
            place(*object, walkerAt(i, 0));
            object->setCollisionShape(&walkerShape_);
            object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            object->forceActivationState(DISABLE_DEACTIVATION);
            world_.addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter,
                                      btBroadphaseProxy::AllFilter);
            walkers_.push_back(object.get());
            objects_.push_back(std::move(object));
        }
        buildBus();
    }
    ~BareLevel() {
        world_.removeAction(vehicle_.get());
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
        world_.removeRigidBody(bus_.get());
        world_.removeRigidBody(road_.get());
    }

    void step() {
        ++steps_;
        for (int i = 0; i < kWalkers; ++i) place(*walkers_[size_t(i)], walkerAt(i, steps_));
        detector_->setWorldTransform(
            bus_->getWorldTransform() *
            btTransform(btQuaternion::getIdentity(), btVector3(0, kBusBodyCentre.y, 0)));
        driveBare(*vehicle_, kThrottle, kSteer);
        world_.stepSimulation(kStep, 0, kStep);
    }

  private:
    static void place(btCollisionObject& o, Vec3 at) {
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    }
    void keep(std::unique_ptr<btCollisionShape> shape, std::unique_ptr<btCollisionObject> object) {
        shapes_.push_back(std::move(shape));
        objects_.push_back(std::move(object));
    }
    void addStatic(std::unique_ptr<btRigidBody>& body, btVector3 half, btVector3 at) {
        shapes_.push_back(std::make_unique<btBoxShape>(half));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes_.back().get());
        body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world_.addRigidBody(body.get());
    }
    void buildBus() {
        const btVector3 half(kBusBody.x / 2, kBusBody.y / 2, kBusBody.z / 2);
        shapes_.push_back(std::make_unique<btBoxShape>(half));
        busShape_.addChildShape(
            btTransform(btQuaternion::getIdentity(), btVector3(0, kBusBodyCentre.y, 0)),
            shapes_.back().get());
        bus_ = addBareBusBody(world_, busShape_, kBusMass,
                              btTransform(btQuaternion::getIdentity(),
                                          btVector3(kBusStart.x, kBusStart.y, kBusStart.z)));

        shapes_.push_back(std::make_unique<btBoxShape>(
            btVector3(kDetector.x / 2, kDetector.y / 2, kDetector.z / 2)));
        objects_.push_back(addBareDetector(world_, *shapes_.back()));
        detector_ = objects_.back().get();

        const VehicleDesign design;
        vehicle_ = addBareVehicle(world_, *bus_, raycaster_, kBusMass,
                                  {design.suspensionStiffness, design.suspensionRestLength,
                                   design.tyreGrip, design.wheelRadius},
                                  VehicleController().wheelPositions);
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    SamePairsAsOurs filter_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    btDefaultVehicleRaycaster raycaster_{&world_};
    btCapsuleShape walkerShape_{kWalkerRadius, kWalkerHeight - 2 * kWalkerRadius};
    btCompoundShape busShape_{false};
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<btCollisionObject*> walkers_;
    std::unique_ptr<btRigidBody> road_;
    std::unique_ptr<btRigidBody> bus_;
    btCollisionObject* detector_ = nullptr;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    long long steps_ = 0;
};

double physicsStepRatio() {
    HeadlessRunner run;
    run.engine().setPhysics(std::make_unique<BulletPhysics>());
    run.setFrameTime(kStep);
    run.loadScene("Level", level);
    DriveInput in;
    in.throttle = kThrottle;
    in.steer = kSteer;
    run.engine().controls().setInput(in);
    std::vector<SceneObject*> walkers;
    for (int i = 0; i < kWalkers; ++i) walkers.push_back(&run.object("Walker" + std::to_string(i)));
    long long steps = 0;
    const double ours = secondsPerCall(
        [&] {
            ++steps;
            for (int i = 0; i < kWalkers; ++i) walkers[size_t(i)]->setPosition(walkerAt(i, steps));
            run.frames(1);
        },
        300, 9);

    BareLevel bare;
    const double alone = secondsPerCall([&] { bare.step(); }, 300, 9);
    return ours / alone;
}

const bool registered = addRatio("physics_step_vs_bare_bullet", physicsStepRatio);

}  // namespace
}  // namespace busline::bench
