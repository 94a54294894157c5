// The traffic vehicle halts while the player's vehicle pushes against it and
// drives on 6 seconds after each such contact ends, from where it stopped.
#include <gtest/gtest.h>

#include "bus_events/AI.h"
#include "bus_events/BusEventScripts.h"
#include "bus_events/RotateCheckpoint.h"
#include "harness/HeadlessRunner.h"
#include "platform/core/Collider.h"
#include "platform/paths/PathContainer.h"
#include "platform/paths/PathMover.h"

namespace busline::test {
namespace {

// Compared whole with each log line, so the dots count too: a change to the text the vehicle logs
// must be made here as well.
constexpr const char* kColliding = "AI is Colliding......";

// Each test starts with the vehicle already under way on a straight road and drives contacts by
// hand through the runner: an overlap is begun, physics steps are run, the overlap is ended.
// Halting is read from three places that must agree, namely the vehicle's own state, its path
// mover and its two wheels. The bus and the van differ just in the "Player" tag, which decides
// whose contact counts.
struct TrafficVehicle : ::testing::Test {
    HeadlessRunner run{registerBusEventScripts};
    AI* ai = nullptr;
    PathMover* mover = nullptr;

    void SetUp() override {
        run.loadScene("Road", [](Scene& s) {
            SceneObject& road = s.createObject("Road");
            // Points at z 0, 100 and 200 give 20 seconds of road at speed 10, far more than a test
            // drives, so a standstill is never the end of the path.
            for (int i = 0; i < 3; ++i)
                road.createChild("P" + std::to_string(i)).setPosition({0, 0, 100.0f * i});
            auto& path = road.add<PathContainer>();
            SceneObject& car = s.createObject("Car");
            car.add<Collider>();
            auto& m = car.add<PathMover>();
            m.path = Ref<PathContainer>(&path);
            m.speed = 10.0f;
            auto& vehicle = car.add<AI>();
            for (int i = 0; i < 2; ++i) {
                SceneObject& wheel = car.createChild("Wheel" + std::to_string(i));
                wheel.add<RotateCheckpoint>().rotateX = true;
                vehicle.Wheelss.push_back(ObjectRef(&wheel));
            }
            SceneObject& bus = s.createObject("Bus");
            bus.setTag("Player");
            bus.add<Collider>();
            s.createObject("Van").add<Collider>();
        });
        // These pointers lead into the loaded scene and hold as long as it stays loaded.
        ai = &run.component<AI>("Car");
        mover = &run.component<PathMover>("Car");
        mover->startMove();
        run.seconds(1.0);
    }
    Vec3 position() const { return run.object("Car").position(); }
    bool wheelsTurning() const {
        return run.component<RotateCheckpoint>("Car/Wheel0").enabled() &&
               run.component<RotateCheckpoint>("Car/Wheel1").enabled();
    }
    // Not the negation of wheelsTurning: with one wheel on and one off both are false, so a
    // half-switched vehicle fails whichever check is made.
    bool wheelsStill() const {
        return !run.component<RotateCheckpoint>("Car/Wheel0").enabled() &&
               !run.component<RotateCheckpoint>("Car/Wheel1").enabled();
    }
    size_t collidingLines() {
        size_t n = 0;
        for (const auto& line : run.engine().log().lines()) n += line == kColliding;
        return n;
    }
    // Ends with one physics step after the overlap is ended, so the exit has been handled when
    // this returns and 0.02 s of the wait may already be gone.
    void touch(const char* who, int steps) {
        run.beginOverlap("Car", who);
        run.physicsSteps(steps);
        run.endOverlap("Car", who);
        run.physicsSteps(1);
    }
};

TEST_F(TrafficVehicle, DrivesWhenTheSceneStarts) {
    EXPECT_TRUE(ai->driving());
    EXPECT_TRUE(mover->isMoving());
    EXPECT_TRUE(wheelsTurning());
}

TEST_F(TrafficVehicle, ATenthOfASecondsTouchHoldsItSixSeconds) {
    touch("Bus", 5);  // 0.1 s in contact
    EXPECT_EQ(collidingLines(), 4u) << "one line per physics step after the first";
    EXPECT_FALSE(ai->driving());
    const Vec3 stopped = position();
    const float travelled = mover->distanceTravelled();
    // Together with the step inside touch this makes about 5.92 s, just short of the six; the 0.2
    // s below carry it past, to about 6.12 s.
    run.seconds(5.9);
    EXPECT_EQ(position(), stopped);
    EXPECT_FALSE(mover->isMoving());
    EXPECT_TRUE(wheelsStill());
    run.seconds(0.2);
    EXPECT_TRUE(mover->isMoving());
    EXPECT_TRUE(wheelsTurning());
    EXPECT_TRUE(ai->driving());
    EXPECT_GT(mover->distanceTravelled(), travelled) << "on from where it stopped";
    // The drive-on falls inside the last 0.2 s, so at speed 10 the vehicle can have gained 2 units
    // at most.
    EXPECT_LE(mover->distanceTravelled(), travelled + 0.2f * mover->speed);
    EXPECT_GT(position().z, stopped.z);
}

TEST_F(TrafficVehicle, TheFirstStepOfAContactDoesNotHaltIt) {
    run.beginOverlap("Car", "Bus");
    run.physicsSteps(1);
    EXPECT_TRUE(mover->isMoving());
    EXPECT_EQ(collidingLines(), 0u);
    run.physicsSteps(1);
    EXPECT_FALSE(mover->isMoving());
    EXPECT_EQ(collidingLines(), 1u);
}

TEST_F(TrafficVehicle, OtherVehiclesNeitherHaltNorReleaseIt) {
    touch("Van", 10);
    EXPECT_EQ(collidingLines(), 0u);
    EXPECT_TRUE(mover->isMoving());
    EXPECT_EQ(run.engine().sequences().running(), 0u);

    // The bus is still touching when the van comes and goes, so a drive-on started by the wrong
    // exit would show as a running sequence.
    run.beginOverlap("Car", "Bus");
    run.physicsSteps(3);
    touch("Van", 3);
    EXPECT_FALSE(mover->isMoving());
    EXPECT_EQ(run.engine().sequences().running(), 0u) << "the van's exit starts no drive-on";
}

TEST_F(TrafficVehicle, ADriveOnWhileTouchingAgainIsHaltedAtTheNextStep) {
    touch("Bus", 3);
    run.seconds(3.0);
    run.beginOverlap("Car", "Bus");
    run.physicsSteps(2);
    const Vec3 held = position();
    // Counted from the end of the first touch, 3.0 s and 162 further steps make over 6.2 s, so its
    // drive-on falls due while the bus is in contact. Exact equality of the positions leaves no
    // room for even a short move before the halt.
    run.physicsSteps(160);  // 3.2 s: the first touch's drive-on has run
    EXPECT_EQ(position(), held) << "halted again at the next physics step in contact";
    EXPECT_FALSE(mover->isMoving());
    EXPECT_TRUE(wheelsStill());
    run.endOverlap("Car", "Bus");
    run.physicsSteps(1);
    // The second exit has a full wait of its own; the time already spent standing does not shorten
    // it.
    run.seconds(5.9);
    EXPECT_EQ(position(), held);
    run.seconds(0.2);
    EXPECT_TRUE(mover->isMoving());
}

}  // namespace
}  // namespace busline::test
