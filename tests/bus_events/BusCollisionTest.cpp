// BusCollision: health and damage, and where its volumes differ from
// Bus_Controller's. The finishes and failures are played end to end in the
// scenarios of tests/scenarios/bus_events/.
#include "GamePlayWorld.h"

#include "bus_events/AeroplaneAI.h"
#include "bus_events/BusCollision.h"
#include "platform/core/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"

namespace busline::test {
namespace {

// Puts the bus that carries BusCollision into contact with obstacles and volumes, then reads its
// health, the gauge, the result screens and the scene's objects. Each test gets a freshly loaded
// level. Touching runs only the contact itself, while hitting also waits until the bus counts as
// clear, so repeated hits on one obstacle each cost health and quick repeated touches do not. The
// later tests use the enter and leave helpers of the base class for trigger volumes.
struct HealthBus : GamePlayWorld {
    void SetUp() override { start(30, kHealthBus); }
    BusCollision& script() { return run.component<BusCollision>(bus); }
    Slider& gauge() { return run.component<Slider>("Canvas/Healthslider/Gauge"); }
    // One collision that begins and ends, and the bus clear of it long
    // enough to have left it.
    void hit(const std::string& obstacle) {
        touch(obstacle);
        run.physicsSteps(kStepsToLeave);
    }
    // Contact begins and ends, one step each.
    void touch(const std::string& obstacle) {
        run.beginOverlap(bus, "Obstacles/" + obstacle);
        run.physicsSteps(1);
        run.endOverlap(bus, "Obstacles/" + obstacle);
        run.physicsSteps(1);
    }
    // The division gives the clear time in physics steps of 0.02 s. The cast drops any fraction
    // and the added step takes the wait past the limit: a clear time of 0.5 s would give 25 + 1 =
    // 26 steps.
    static constexpr int kStepsToLeave = int(BusCollision::kClearSeconds / 0.02) + 1;
    void hitCones(int count) {
        // Cone names wrap after Cone11, so a thirteenth hit uses Cone0 again. It still costs
        // health because every hit ends with the bus clear of the cone.
        for (int i = 0; i < count; ++i) hit("Cone" + std::to_string(i % 12));
    }
};

TEST_F(HealthBus, FromAHundredTheTenthObstacleFailsWithTheGaugeFollowing) {
    ASSERT_EQ(script().Health, 100);
    for (int hits = 1; hits <= 10; ++hits) {
        SCOPED_TRACE(hits);
        hitCones(1);
        EXPECT_EQ(script().Health, 100 - 10 * hits);
        EXPECT_EQ(gauge().value(), float(100 - 10 * hits));
        // The tenth hit brings 100 down to exactly 0; after the ninth, at 10, the level must still
        // be running.
        EXPECT_EQ(failed(), hits == 10);
        EXPECT_EQ(active("Canvas/Failed_Panel"), hits == 10);
    }
}

// The solver's contacts with one crate come and go while the bus rests
// against it: that is one touch, and it costs 10 once. Only after the bus
// has been clear of it for a while does a touch cost 10 again; another
// crate touched meanwhile costs its own 10.
TEST_F(HealthBus, ContactsThatComeAndGoWithinOneTouchCostTenOnce) {
    // Each gap is about a third of the clear time, but the eight together are well over twice as
    // long. The health stays at 90 only if the clear time is counted from the latest contact and
    // not from the first.
    for (int flicker = 0; flicker < 8; ++flicker) {
        touch("Cone0");
        run.physicsSteps(kStepsToLeave / 3);
    }
    EXPECT_EQ(script().Health, 90);
    touch("Cone1");
    EXPECT_EQ(script().Health, 80) << "another crate is another touch";
    run.physicsSteps(kStepsToLeave);
    touch("Cone0");
    EXPECT_EQ(script().Health, 70) << "back after leaving it: a new touch";
    EXPECT_EQ(gauge().value(), 70.0f);
}

TEST_F(HealthBus, AHealthOffTheTensNeverFails) {
    // From 95 the hits lead through 5 to -5 and never land on 0, and a health below 0 does not
    // fail the level.
    script().Health = 95;
    hitCones(10);
    EXPECT_EQ(script().Health, -5);
    EXPECT_FALSE(failed());
    EXPECT_EQ(gauge().value(), 0.0f) << "the gauge rests at its minimum";
    // Thirty more cones take 300 from -5. The kerb takes nothing, and it does not fail the level
    // either because the health is not exactly 0.
    hitCones(30);
    hit("Kerb");
    EXPECT_EQ(script().Health, -305);
    EXPECT_FALSE(failed());
}

TEST_F(HealthBus, WithNoHealthLeftTheFirstContactOfAnyKindFails) {
    for (const char* first : {"Kerb", "Cone0", "Pedestrian"}) {
        SCOPED_TRACE(first);
        // Loading again for each obstacle clears the failure of the round before, which would
        // otherwise satisfy the check.
        start(30, kHealthBus);
        // Cone0 must fail the level although taking 10 from 0 would give -10, a value that by
        // itself does not fail.
        script().Health = 0;
        hit(first);
        EXPECT_TRUE(failed());
    }
}

TEST_F(HealthBus, APedestrianFailsAtFullHealth) {
    hit("Pedestrian");
    EXPECT_TRUE(failed());
    EXPECT_EQ(script().Health, 100);
    EXPECT_EQ(gauge().value(), 100.0f);
}

TEST_F(HealthBus, OneScrapeCountsOnce) {
    run.beginOverlap(bus, "Obstacles/Cone0");
    // The contact lasts two seconds without a break, so its length must not add to the cost.
    run.seconds(2.0);
    run.endOverlap(bus, "Obstacles/Cone0");
    run.physicsSteps(1);
    EXPECT_EQ(script().Health, 90);
}

TEST_F(HealthBus, TwoObstaclesInOneStepCountEach) {
    // Both contacts begin before the one step runs, so the script gets two entries in the same
    // step and must take 10 for each.
    run.beginOverlap(bus, "Obstacles/Cone0");
    run.beginOverlap(bus, "Obstacles/Cone1");
    run.physicsSteps(1);
    EXPECT_EQ(script().Health, 80);
    EXPECT_EQ(gauge().value(), 80.0f);
}

TEST_F(HealthBus, TriggerVolumesTakeNoHealth) {
    driveThrough("Marker");
    driveThrough("Change");
    EXPECT_EQ(script().Health, 100);
}

TEST_F(HealthBus, IgnoresThePassengerWashAndParkingVolumes) {
    for (const char* tag :
         {"Pick_Passengers", "Drop_Passengers", "FinishPark", "Wash_Point", "Garage_Point"})
        driveThrough(tag);
    // Bus_Controller's wash lasts ten seconds, so eleven are enough to show a delayed finish or
    // release if this script started one.
    run.seconds(11.0);
    EXPECT_FALSE(completed());
    EXPECT_TRUE(engineRunning());
    EXPECT_FALSE(body().isKinematic);
    EXPECT_TRUE(active("Canvas/Map_GamePlay"));
    EXPECT_TRUE(active(volume("FinishPark")));
    EXPECT_NE(run.engine().scene()->find(volume("Garage_Point")), nullptr);
}

TEST_F(HealthBus, FailVolumeFailsAtOnce) {
    enter("FAIL");
    EXPECT_TRUE(failed());
}

TEST_F(HealthBus, MarkersTurnGreenAtTheEntry) {
    Sprite& marker = run.component<Sprite>(volume("Marker"));
    // The colour is checked after the entry's step alone. Bus_Controller changes it only from the
    // next step on.
    enter("Marker");
    EXPECT_EQ(marker.color, (Color{0.0f, 1.0f, 0.0f, 1.0f}));
    leave("Marker");
    EXPECT_EQ(marker.color, (Color{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}));
}

TEST_F(HealthBus, ChangeLetsTheCountdownRunAndShowsTheLevelsDrivingCamera) {
    // The countdown flag is static, so the test clears it directly and notes the time left while
    // the clock stands still.
    GameManager::m_startTimer = false;
    run.seconds(0.5);
    const double held = gm().leftTime();
    enter("Change");
    EXPECT_TRUE(active("Cameras/Drive_Cam"));
    EXPECT_FALSE(active("Cameras/L1_Cam"));
    EXPECT_TRUE(active("Cameras/Bus_Drive_Cam")) << "this script's own camera is not involved";
    run.seconds(1.0);
    EXPECT_LT(gm().leftTime(), held - 0.9f);
}

TEST_F(HealthBus, ForcePushesAlongTheBusForHalfASecond) {
    run.object(bus).setRotation(eulerDegrees({0, -90, 0}));
    // The expected push is taken after the bus is turned, since it must follow the bus's own
    // forward direction and not a fixed world axis.
    const Vec3 push = 100000.5f * run.object(bus).forward();
    enter("Force");
    // Taking the pending force also empties it, so the next reading holds the push of one frame
    // only.
    body().takePendingForce();
    run.frames(1);
    EXPECT_EQ(body().takePendingForce(), push);
    run.seconds(0.5);
    // Drops what was gathered during the half second; the three frames that follow must add
    // nothing.
    body().takePendingForce();
    run.frames(3);
    EXPECT_EQ(body().takePendingForce(), Vec3(0.0f));
}

TEST_F(HealthBus, WingscloseSwapsTheWingsFlags) {
    enter("Wingsopen");
    enter("Wingsclose");
    Animator& wings = run.component<Animator>("Wings");
    EXPECT_FALSE(wings.getBool("WingsOpen"));
    EXPECT_TRUE(wings.getBool("WingsClose"));
}

TEST_F(HealthBus, WingsWriteNoLogLines) {
    enter("Wingsopen");
    EXPECT_TRUE(active("Wings"));
    EXPECT_TRUE(run.component<Animator>("Wings").getBool("WingsOpen"));
    EXPECT_FALSE(run.engine().log().contains("Wings Object Is On "));
    EXPECT_FALSE(run.engine().log().contains("Wings Animation Is Playing"));
}

TEST_F(HealthBus, TheBalloonHidesAndShowsItsOwnDrivingCamera) {
    enter("BOpen");
    run.seconds(1.05);
    EXPECT_TRUE(active("Cameras/CamBallon"));
    EXPECT_FALSE(active("Cameras/Bus_Drive_Cam"));
    EXPECT_TRUE(active("Cameras/Follow_Cam")) << "the level's follow camera is not this script's";
    enter("Down");
    EXPECT_TRUE(active("Cameras/Bus_Drive_Cam"));
    EXPECT_FALSE(active("Cameras/CamBallon"));
    EXPECT_FALSE(active("Ballon"));
}

// Has no set-up of its own because the fly-by needs level 15 and not the level that HealthBus
// loads.
struct HealthBusFlyBy : GamePlayWorld {};

TEST_F(HealthBusFlyBy, StartsTheLevelsAeroplaneAndHidesItsOwnDrivingCamera) {
    start(15, kHealthBus);
    enter("Aeroplane_M");
    EXPECT_TRUE(run.component<AeroplaneAI>("Airport/Plane15").MoveTo);
    // The neighbouring aeroplane must stay put, which shows that the entry is picked by level.
    EXPECT_FALSE(run.component<AeroplaneAI>("Airport/Plane16").MoveTo);
    EXPECT_TRUE(active("Cameras/Ending_Cam15"));
    EXPECT_FALSE(active("Cameras/Bus_Drive_Cam"));
    EXPECT_TRUE(active("Cameras/Follow_Cam"));
}

}  // namespace
}  // namespace busline::test
