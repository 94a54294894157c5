// The bus on its raycast vehicle: drive only with the engine running, brakes
// always, a frozen bus stays put, a bus left alone comes to rest, and the
// same inputs always give the same drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "harness/HeadlessRunner.h"
#include "platform/core/Collider.h"
#include "platform/core/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/bullet/BulletPhysics.h"

namespace busline {
namespace {

// Drives a bus through the physics backend in fixed steps and checks its motion against the ranges
// expected of a heavy city bus. busScene or kerbScene builds the world, Bus loads it and lets the
// suspension settle, and the tests then feed inputs through drive or holdSpeed and read back pose,
// heading and speed. Each call to drive replaces the whole input, so a pedal it does not mention
// is released. kStep is the frame time in seconds, and holdSpeed corrects the pedals once per
// step.
constexpr float kStep = 0.02f;

// A 12-tonne city bus on a road four kilometres wide.
void busScene(Scene& s) {
    SceneObject& road = s.createObject("Road");
    // The box is 1 m thick and centred at -0.5, which puts the road surface at y = 0.
    road.setPosition({0, -0.5f, 0});
    road.add<Collider>().size = {4000, 1, 4000};
    SceneObject& bus = s.createObject("Bus");
    bus.setPosition({0, 0.3f, 0});
    bus.add<RigidBody>().mass = 12000.0f;
    Collider& body = bus.add<Collider>();
    body.size = {2.5f, 2.8f, 11.0f};
    // The box reaches from 1.9 - 1.4 = 0.5 m above the bus's origin upwards, so it clears the road
    // and the wheels alone carry the bus.
    body.center = {0, 1.9f, 0};
    bus.add<VehicleController>();
}

DriveInput throttle(float t, float steer = 0.0f) {
    DriveInput in;
    in.throttle = t;
    in.steer = steer;
    return in;
}

DriveInput brake(float b) {
    DriveInput in;
    in.brake = b;
    return in;
}

struct Pose {
    Vec3 position;
    Quat rotation;
};

// The same road with a pavement beside it, its kerb 0.15 m high, 8 m ahead
// of the bus, at `angle` degrees across the bus's way.
std::function<void(Scene&)> kerbScene(float angle) {
    // angle is captured by value because the returned function is called after kerbScene has
    // ended.
    return [angle](Scene& s) {
        busScene(s);
        SceneObject& pavement = s.createObject("Pavement");
        const Quat turn = glm::angleAxis(glm::radians(angle), kWorldUp);
        pavement.setRotation(turn);
        // The slab is 20 m deep, so moving its centre 10 m along its own turned forward axis keeps
        // the near edge passing through z = 8 at every angle. At 0 degrees the centre is at z = 18
        // and the slab spans 8 to 28. Half of 0.15 as height rests it on the road.
        pavement.setPosition(Vec3{0, 0.075f, 8.0f} + turn * Vec3{0, 0, 10.0f});
        pavement.add<Collider>().size = {60, 0.15f, 20};
    };
}

class Bus {
  public:
    explicit Bus(bool physics = true, std::function<void(Scene&)> scene = busScene) {
        // The backend goes in before the scene loads and the frame time before the first drive, so
        // the settling below already runs on the same physics and step as the test.
        if (physics) run.engine().setPhysics(std::make_unique<BulletPhysics>());
        run.setFrameTime(kStep);
        run.loadScene("Road", scene);
        drive({}, 2.0);  // settle on the suspension
    }
    void drive(const DriveInput& in, double seconds) {
        run.engine().controls().setInput(in);
        run.seconds(seconds);
    }
    SceneObject& bus() { return run.object("Bus"); }
    VehicleController& controller() { return run.component<VehicleController>("Bus"); }
    RigidBody& body() { return run.component<RigidBody>("Bus"); }
    Pose pose() { return {bus().position(), bus().rotation()}; }
    // Heading in the ground plane, degrees, right positive.
    float heading() {
        const Vec3 f = bus().forward();
        // With x as the first argument, 0 is along +z and +90 along +x. The result wraps at 180
        // degrees, so a difference of two headings is usable only for turns that do not cross that
        // point.
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // Holds `kmh` by throttle and brake, as a driver's foot does, for
    // `seconds`, steering `steer`; `each` sees every step.
    template <class Each>
    void holdSpeed(float kmh, float steer, double seconds, Each each) {
        for (double t = 0.0; t < seconds - 1e-9; t += kStep) {
            // Positive when the bus is too slow, negative when it is too fast.
            const float error = kmh - controller().speedKmh();
            DriveInput in;
            in.steer = steer;
            // At the wanted speed the throttle rests at 0.3; it is full from about 2.3 km/h too
            // slow and closed from 1 km/h too fast.
            in.throttle = std::clamp(0.3f + 0.3f * error, 0.0f, 1.0f);
            // Braking starts only past 1.5 km/h too fast, where the throttle is already closed, so
            // the two pedals do not overlap. At 5 km/h too fast the brake is 0.5, from 10 it is
            // full.
            if (error < -1.5f) in.brake = std::min(1.0f, -0.1f * error);
            drive(in, kStep);
            each();
        }
    }
    void holdSpeed(float kmh, float steer, double seconds) {
        holdSpeed(kmh, steer, seconds, [] {});
    }

    HeadlessRunner run;
};

TEST(Vehicle, SettlesOnItsWheelsAndStaysThere) {
    Bus b;
    const Pose settled = b.pose();
    // The bus starts at 0.3 and sinks onto its springs. Were the wheels not holding it, the body
    // box would come to rest on the road with y near -0.5.
    EXPECT_NEAR(settled.position.y, 0.15f, 0.05f) << "resting on the suspension, not the body";
    b.drive({}, 10.0);
    EXPECT_NEAR(glm::distance(b.pose().position, settled.position), 0.0f, 1e-3f);
    EXPECT_LT(glm::length(b.body().velocity), 1e-3f);
}

TEST(Vehicle, ThrottleDrivesTheBusForwardLikeAHeavyVehicle) {
    Bus b;
    b.drive(throttle(1), 5.0);
    const float kmh = b.controller().speedKmh();
    EXPECT_GT(kmh, 12.0f);
    EXPECT_LT(kmh, 30.0f) << "a 12-tonne bus does not leap away";
    EXPECT_GT(b.bus().position().z, 5.0f);
    EXPECT_NEAR(b.bus().position().x, 0.0f, 0.1f);
}

TEST(Vehicle, WithTheEngineStoppedThrottleDoesNothing) {
    Bus b;
    // No test starts the engine, so it is running from the moment the scene is loaded and has to
    // be stopped here.
    b.controller().stopEngine();
    const Vec3 start = b.bus().position();
    b.drive(throttle(1), 5.0);
    EXPECT_LT(b.controller().speedKmh(), 0.1f);
    EXPECT_LT(glm::distance(b.bus().position(), start), 0.01f);
}

TEST(Vehicle, WithTheEngineStoppedItRollsOnAndTheBrakesStillWork) {
    Bus b;
    b.drive(throttle(1), 8.0);
    const float cruising = b.controller().speedKmh();
    b.controller().stopEngine();
    b.drive(throttle(1), 1.0);
    // The throttle is still pressed. Losing some speed shows there is no drive, and keeping over
    // 80 percent shows that stopping the engine does not brake.
    EXPECT_GT(b.controller().speedKmh(), 0.8f * cruising) << "no drive, but it rolls";
    EXPECT_LT(b.controller().speedKmh(), cruising);
    b.drive(brake(1), 4.0);
    EXPECT_LT(b.controller().speedKmh(), 0.1f);
}

TEST(Vehicle, FrozenBusDoesNotMoveUnderThrottle) {
    Bus b;
    b.body().freeze();
    // A short drive lets the freeze take hold before the pose is recorded; the comparisons below
    // are exact, not within a tolerance.
    b.drive({}, 0.1);
    const Pose held = b.pose();
    b.drive(throttle(1, 1), 5.0);
    EXPECT_EQ(b.pose().position, held.position);
    EXPECT_EQ(b.pose().rotation, held.rotation);
    b.body().release();
    b.drive(throttle(1), 3.0);
    EXPECT_GT(b.bus().position().z, held.position.z + 1.0f) << "released, it drives again";
}

TEST(Vehicle, LeftAloneAfterADriveItComesToRest) {
    Bus b;
    b.drive(throttle(1), 6.0);
    // Coming to rest proves something only if the bus was really moving first.
    ASSERT_GT(b.controller().speedKmh(), 15.0f);
    b.drive({}, 40.0);
    const Vec3 stopped = b.bus().position();
    EXPECT_LT(b.controller().speedKmh(), 0.01f);
    b.drive({}, 5.0);
    EXPECT_LT(glm::distance(b.bus().position(), stopped), 1e-3f) << "no creeping once stopped";
}

TEST(Vehicle, BrakesStopItFarSoonerThanRolling) {
    Bus braked;
    Bus rolled;
    for (Bus* b : {&braked, &rolled}) b->drive(throttle(1), 8.0);
    ASSERT_GT(braked.controller().speedKmh(), 25.0f);
    // Held on, the brake would go on to select reverse: watch for the stop.
    double took = 0.0;
    while (braked.controller().speedKmh() > 1.0f && took < 10.0) {
        braked.drive(brake(1), 0.1);
        took += 0.1;
    }
    rolled.drive({}, took);
    // From over 25 km/h down to 1 km/h in under 2.5 s means braking at about 2.7 m/s² or more.
    EXPECT_LT(took, 2.5);
    EXPECT_GT(took, 1.0) << "brakes of a heavy vehicle, not a wall";
    EXPECT_GT(rolled.controller().speedKmh(), 22.0f);
}

TEST(Vehicle, SteeringRightTurnsRightAndLeftTurnsLeft) {
    for (const float steer : {1.0f, -1.0f}) {
        Bus b;
        b.drive(throttle(0.6f, steer), 6.0);
        // Multiplying by steer mirrors the left turn, so one bound serves both: x = -3 with steer
        // -1 gives 3.
        EXPECT_GT(b.bus().position().x * steer, 1.0f);
        EXPECT_GT(b.bus().forward().x * steer, 0.2f);
        // An up.y of 0.98 is a lean of about 11 degrees.
        EXPECT_GT(b.bus().up().y, 0.98f) << "upright through the turn";
    }
}

// A person holds a key for about a second: the bus must turn by an amount
// they can follow at every speed, easing in rather than snapping.
TEST(Vehicle, AOneSecondPressTurnsTheBusAsMuchAsAPersonCanHold) {
    struct Band {
        float kmh, low, high;  // degrees of heading a one-second press gives
    };
    // The largest turn is not at the lowest speed: at 10 km/h the bus covers only about 2.8 m in
    // the second, while at 60 km/h the steering lock is smaller.
    const Band bands[] = {{10, 8, 20}, {30, 15, 25}, {60, 6, 14}};
    for (const Band& band : bands) {
        Bus b;
        b.holdSpeed(band.kmh, 0.0f, 40.0);
        ASSERT_NEAR(b.controller().speedKmh(), band.kmh, 1.5f) << "the speed is held";
        const float before = b.heading();
        float afterATenth = 0.0f;
        int steps = 0;
        b.holdSpeed(band.kmh, 1.0f, 1.0, [&] {
            // The fifth step of 0.02 s ends a tenth of a second after the press. For a turn of 20
            // degrees in all, less than 2 may have happened by then.
            if (++steps == 5) afterATenth = b.heading() - before;
        });
        b.holdSpeed(band.kmh, 0.0f, 1.0);  // let go: the wheels come back
        // Measured after the release, so the turning done while the wheels come back counts too.
        const float turned = b.heading() - before;
        std::printf("steering table: one-second press at %.0f km/h turns %.1f degrees\n", band.kmh,
                    turned);
        EXPECT_GE(turned, band.low) << band.kmh << " km/h";
        EXPECT_LE(turned, band.high) << band.kmh << " km/h";
        EXPECT_LT(afterATenth, 0.1f * turned) << "eased in, not snapped: " << band.kmh;
    }
}

TEST(Vehicle, FullLockAtWalkingPaceTurnsInACityBusCircle) {
    Bus b;
    b.holdSpeed(5.0f, 0.0f, 10.0);
    b.holdSpeed(5.0f, 1.0f, 3.0);  // into the turn
    // The outer front corner (the left one in a right turn) traces the circle.
    std::vector<Vec3> corner;
    b.holdSpeed(5.0f, 1.0f, 20.0, [&] {
        // The point lies 5.75 m ahead and 1.275 m to the left of the origin, a little outside the
        // collider's half sizes of 5.5 and 1.25 m.
        corner.push_back(b.bus().position() + b.bus().forward() * 5.75f +
                         b.bus().right() * -1.275f);
    });
    // The largest distance between two points of the path is the circle's diameter once the path
    // covers at least half a turn, so a shorter drive would read too small. Height is dropped so
    // that bouncing on the springs does not count.
    float across = 0.0f;
    for (const Vec3& p : corner)
        for (const Vec3& q : corner)
            across = std::max(across, glm::length(Vec3{p.x - q.x, 0.0f, p.z - q.z}));
    std::printf("turning circle at walking pace: %.1f m across\n", across);
    EXPECT_GT(across, 18.5f);
    EXPECT_LT(across, 23.5f) << "about 21 m, as a city bus";
}

TEST(Vehicle, TheLockFallsWithSpeedAndNeverPassesTheWheelsLimit) {
    // Starts above the 50-degree limit so that the first comparison cannot fail.
    float previous = 90.0f;
    for (float kmh : {0.0f, 5.0f, 10.0f, 20.0f, 30.0f, 45.0f, 60.0f, 90.0f, 120.0f}) {
        // The limit is in degrees and the wheelbase in metres; the speed must be converted to
        // metres per second.
        const float lock = steeringLock(50.0f, 6.2f, kmh / kKmhPerMs);
        EXPECT_LE(lock, 50.0f) << kmh;
        EXPECT_LE(lock, previous) << kmh;
        EXPECT_GT(lock, 0.5f) << kmh;
        previous = lock;
    }
    EXPECT_EQ(steeringLock(50.0f, 6.2f, 1.0f), 50.0f) << "full lock at walking pace";
    EXPECT_EQ(steeringLock(50.0f, 6.2f, -3.0f), steeringLock(50.0f, 6.2f, 3.0f)) << "reversing";
    EXPECT_FLOAT_EQ(wheelbaseOf(VehicleDesign{}.wheelPositions), 6.2f);
    EXPECT_EQ(wheelbaseOf({Vec3{0, 0, 1}}), 0.0f) << "one axle: no wheelbase";
}

// A kerb is no wall: at walking pace the bus climbs it, square on or at a
// slant, and throttle never leaves it stuck against one.
TEST(Vehicle, AKerbIsClimbedAtWalkingPace) {
    for (const float angle : {0.0f, 30.0f, 60.0f}) {
        Bus b(true, kerbScene(angle));
        b.holdSpeed(6.0f, 0.0f, 15.0);
        // 15 s at 6 km/h is 25 m at best from the start at z = 0, so reaching 20 leaves little
        // time to hang at the kerb.
        EXPECT_GT(b.bus().position().z, 20.0f) << "on over the kerb at " << angle << " degrees";
        // The bus's origin settles near 0.15 on the road and 0.15 higher on the pavement, so 0.2
        // tells the two apart.
        EXPECT_GT(b.bus().position().y, 0.2f) << "up on the pavement at " << angle << " degrees";
        EXPECT_GT(b.controller().speedKmh(), 3.0f) << "still rolling at " << angle << " degrees";
    }
}

TEST(Vehicle, HoldingTheBrakeAtAStandstillReverses) {
    Bus b;
    b.drive(brake(1), 4.0);
    EXPECT_LT(b.bus().position().z, -1.0f);
    EXPECT_LT(b.controller().speedKmh(), 16.0f);
    b.controller().stopEngine();
    b.drive(brake(1), 3.0);
    EXPECT_LT(b.controller().speedKmh(), 0.1f) << "without the engine the brake only brakes";
}

TEST(Vehicle, HandbrakeHoldsAgainstThrottle) {
    Bus b;
    DriveInput in = throttle(1);
    in.handbrake = true;
    b.drive(in, 3.0);
    EXPECT_LT(b.controller().speedKmh(), 0.1f);
}

TEST(Vehicle, NitrousBoostRaisesPowerOnlyWhenAllowed) {
    DriveInput boost = throttle(1);
    boost.boost = true;
    Bus plain;
    Bus boosted;
    // Gets the boost input but not the permission, which separates the effect of the key from that
    // of setNitrous.
    Bus notAllowed;
    boosted.controller().setNitrous(true);
    plain.drive(throttle(1), 10.0);
    boosted.drive(boost, 10.0);
    notAllowed.drive(boost, 10.0);
    EXPECT_GT(boosted.controller().speedKmh(), 1.2f * plain.controller().speedKmh());
    EXPECT_FLOAT_EQ(notAllowed.controller().speedKmh(), plain.controller().speedKmh());
}

TEST(Vehicle, SameInputsGiveTheSameDrive) {
    auto run = [] {
        // A fresh Bus with its own engine each time, so nothing carries over from the first drive
        // to the second.
        Bus b;
        b.drive(throttle(1), 3.0);
        b.drive(throttle(0.7f, 0.8f), 2.0);
        b.drive(brake(0.5f), 1.0);
        b.drive(throttle(1, -1), 2.0);
        return b.pose();
    };
    const Pose first = run();
    const Pose second = run();
    EXPECT_EQ(first.position, second.position);
    EXPECT_EQ(first.rotation, second.rotation);
    // Two buses that did not move would also match, so the drive must have gone somewhere.
    EXPECT_GT(glm::length(first.position), 5.0f);
}

TEST(Vehicle, WithoutAPhysicsBackendTheControllerDoesNothing) {
    Bus b(false);
    b.drive(throttle(1), 2.0);
    // Without a backend nothing pulls the bus down either: it stays exactly where the scene put
    // it.
    EXPECT_EQ(b.bus().position(), (Vec3{0, 0.3f, 0}));
    EXPECT_EQ(b.controller().speedKmh(), 0.0f);
    EXPECT_TRUE(b.run.engine().contentErrors().empty());
}

TEST(Vehicle, ControllerWithoutABodyIsReported) {
    HeadlessRunner run;
    run.engine().setPhysics(std::make_unique<BulletPhysics>());
    run.loadScene("S", [](Scene& s) { s.createObject("Bus").add<VehicleController>(); });
    run.physicsSteps(5);
    // Five physics steps but one error: the missing body is not reported again at each step.
    ASSERT_EQ(run.engine().contentErrors().size(), 1u);
    EXPECT_NE(run.engine().contentErrors()[0].find("RigidBody"), std::string::npos);
}

}  // namespace
}  // namespace busline
