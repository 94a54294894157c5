// One physics step of a world that grows like a level, through the engine,
// against Bullet stepping an equivalent world built directly with Bullet:
//   physics_step_N_vs_bare_bullet   a bus driving on its raycast vehicle over
//                                   a ground box, 100 trigger volumes on the
//                                   area it drives in, 20 walkers moved by
//                                   their transforms pacing through them, and
//                                   scenery around it (two static boxes to one
//                                   trigger, 8 m apart) up to N static
//                                   volumes in all, for N = 300, 3000, 10000
//   physics_step_ns_per_volume_3000_to_10000       what each static volume
//   physics_bare_ns_per_volume_3000_to_10000       past 3,000 adds to a step,
//                                                  ours and bare Bullet's
//   physics_step_per_volume_growth  ours per extra volume from 3,000 to
//                                   10,000 against from 300 to 3,000 (flat is 1)
// Ours is a whole engine frame of one physics step: the vehicle's controls,
// syncing transforms into Bullet and poses back, the step, the touching
// pairs and their contact events. The bare world does the same moves by hand
// and calls stepSimulation with Bullet's default settings. It filters pairs by
// the rule ours uses (a pair is tested when one side is a trigger or a moving
// body, never two volumes of one body, never two static objects), so both
// test the same pairs.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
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
constexpr int kDriveTriggers = 100;
constexpr int kWalkers = 20;
constexpr float kSceneryStart = 70.0f;  // scenery stands this far out from the middle
constexpr float kScenerySpacing = 8.0f;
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

// Stops and zones on a grid over the driving area.
Vec3 triggerAt(int i) {
    return {-45.0f + float(i % 10) * 10.0f, 1.51f, -45.0f + float(i / 10) * 10.0f};
}

// The world's static volumes besides the driving area's triggers: scenery
// on a grid round the driving area, nearest first, resting on the ground.
struct Layout {
    std::vector<Vec3> boxes;
    std::vector<Vec3> triggers;  // the driving area's first
    float groundHalf = 0.0f;
};

Layout layout(int staticVolumes) {
    Layout l;
    for (int i = 0; i < kDriveTriggers; ++i) l.triggers.push_back(triggerAt(i));
    const int scenery = staticVolumes - kDriveTriggers;
    std::vector<Vec3> cells;
    const int reach = int(std::sqrt(float(scenery)) / 2.0f + kSceneryStart / kScenerySpacing) + 2;
    for (int x = -reach; x <= reach; ++x)
        for (int z = -reach; z <= reach; ++z) {
            const Vec3 at{float(x) * kScenerySpacing, 1.0f, float(z) * kScenerySpacing};
            if (std::max(std::abs(at.x), std::abs(at.z)) >= kSceneryStart) cells.push_back(at);
        }
    std::stable_sort(cells.begin(), cells.end(),
                     [](Vec3 a, Vec3 b) { return a.x * a.x + a.z * a.z < b.x * b.x + b.z * b.z; });
    if (scenery > int(cells.size())) throw std::runtime_error("the scenery grid is too small");
    for (int i = 0; i < scenery; ++i) {
        Vec3 at = cells[size_t(i)];
        if (i % 3 == 2) {
            at.y = 1.51f;
            l.triggers.push_back(at);
        } else {
            l.boxes.push_back(at);
        }
        l.groundHalf = std::max(l.groundHalf, std::max(std::abs(at.x), std::abs(at.z)) + 10.0f);
    }
    return l;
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

void level(Scene& s, const Layout& l) {
    SceneObject& road = s.createObject("Road");
    road.setPosition({0, -0.5f, 0});
    volume(road, "Box", {2 * l.groundHalf, 1, 2 * l.groundHalf}, false);
    SceneObject& bus = s.createObject("Bus");
    bus.setPosition(kBusStart);
    bus.add<RigidBody>().mass = kBusMass;
    volume(bus, "Box", kBusBody, false).center = kBusBodyCentre;
    bus.add<VehicleController>();
    volume(bus.createChild("Detector"), "Box", kDetector, true).center = kBusBodyCentre;
    for (size_t i = 0; i < l.boxes.size(); ++i) {
        SceneObject& box = s.createObject("Box" + std::to_string(i));
        box.setPosition(l.boxes[i]);
        volume(box, "Box", kBox, false);
    }
    for (size_t i = 0; i < l.triggers.size(); ++i) {
        SceneObject& zone = s.createObject("Zone" + std::to_string(i));
        zone.setPosition(l.triggers[i]);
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
class BareLevel : BareWorld {
  public:
    explicit BareLevel(const Layout& l) {
        addStatic(road_, btVector3(l.groundHalf, 0.5f, l.groundHalf), btVector3(0, -0.5f, 0));
        for (const Vec3& at : l.boxes) {
            auto shape = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
            auto object = std::make_unique<btCollisionObject>();
            place(*object, at);
            object->setCollisionShape(shape.get());
            world_.addCollisionObject(object.get());
            keep(std::move(shape), std::move(object));
        }
        for (const Vec3& at : l.triggers) {
            auto shape = std::make_unique<btBoxShape>(btVector3(2, 1.5f, 2));
            auto object = std::make_unique<btCollisionObject>();
            place(*object, at);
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
    ~BareLevel() { world_.removeRigidBody(road_.get()); }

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

        vehicle_ =
            addBareVehicle(world_, *bus_, raycaster_, kBusMass, VehicleController().design());
    }

    btCapsuleShape walkerShape_{kWalkerRadius, kWalkerHeight - 2 * kWalkerRadius};
    std::vector<btCollisionObject*> walkers_;
    std::unique_ptr<btRigidBody> road_;
    long long steps_ = 0;
};

// Seconds per step of ours and of bare Bullet, with `staticVolumes` in the world.
struct StepCost {
    double ours = 0.0;
    double bare = 0.0;
};

StepCost stepCost(int staticVolumes) {
    const Layout l = layout(staticVolumes);
    HeadlessRunner run;
    run.engine().setPhysics(std::make_unique<BulletPhysics>());
    run.setFrameTime(kStep);
    run.loadScene("Level", [&](Scene& s) { level(s, l); });
    DriveInput in;
    in.throttle = kThrottle;
    in.steer = kSteer;
    run.engine().controls().setInput(in);
    std::vector<SceneObject*> walkers;
    for (int i = 0; i < kWalkers; ++i) walkers.push_back(&run.object("Walker" + std::to_string(i)));
    long long steps = 0;
    StepCost cost;
    cost.ours = secondsPerCall(
        [&] {
            ++steps;
            for (int i = 0; i < kWalkers; ++i) walkers[size_t(i)]->setPosition(walkerAt(i, steps));
            run.frames(1);
        },
        300, 9);
    BareLevel bare(l);
    cost.bare = secondsPerCall([&] { bare.step(); }, 300, 9);
    return cost;
}

constexpr int kSizes[] = {300, 3000, 10000};

const StepCost& costAt(int staticVolumes) {
    static std::map<int, StepCost> measured;
    auto it = measured.find(staticVolumes);
    if (it == measured.end()) it = measured.emplace(staticVolumes, stepCost(staticVolumes)).first;
    return it->second;
}

// Nanoseconds each static volume from `from` to `to` adds to a step.
double perVolume(double StepCost::*side, int from, int to) {
    return (costAt(to).*side - costAt(from).*side) / double(to - from) * 1e9;
}

const bool registered = [] {
    for (int n : kSizes)
        addRatio("physics_step_" + std::to_string(n) + "_vs_bare_bullet",
                 [n] { return costAt(n).ours / costAt(n).bare; });
    addRatio("physics_step_ns_per_volume_3000_to_10000",
             [] { return perVolume(&StepCost::ours, 3000, 10000); });
    addRatio("physics_bare_ns_per_volume_3000_to_10000",
             [] { return perVolume(&StepCost::bare, 3000, 10000); });
    addRatio("physics_step_per_volume_growth", [] {
        return perVolume(&StepCost::ours, 3000, 10000) / perVolume(&StepCost::ours, 300, 3000);
    });
    return true;
}();

}  // namespace
}  // namespace busline::bench
