// Bus_Controller: what each tagged volume sets off, seen from the level's
// objects, the bus and the result screens. The scenarios in
// tests/scenarios/bus_events/ play the finishes and failures end to end; the
// cases here look closer (forces, detached riders, log order, reports).
#include "GamePlayWorld.h"

#include "bus_events/AeroplaneAI.h"
#include "bus_events/Bus_Controller.h"
#include "bus_events/RotateCheckpoint.h"
#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/paths/PathMover.h"
#include "platform/ui/Sprite.h"

namespace busline::test {
namespace {

// Drives the bus that carries Bus_Controller into one tagged volume at a time and checks what
// changes on the level's objects, doors, cameras, canvas, engine and body. Delayed effects are
// checked by running the clock to just before or just after their moment. Pushes are measured by
// emptying the body's pending force and then running a known number of frames. The passenger level
// serves most tests, while the fly-by tests load levels of their own because the aeroplane and
// camera depend on the level number.
constexpr int kPassengerLevel = 3;  // its passenger group holds Rider0 and Rider1

struct BusControllerEvents : GamePlayWorld {
    void SetUp() override { start(kPassengerLevel, kControllerBus); }
    // Turns a child's position under the level into its path, so the tests can name a level's
    // parts by index whatever they are called.
    std::string level(int child) {
        return "Levels/Level3/" + run.object("Levels/Level3").child(child).name();
    }
    Animator& doors() { return run.component<Animator>("Buses/Bus0/Door"); }
    bool walking(const char* rider) {
        return run.component<Animator>(std::string("Levels/Level3/Passengers/") + rider)
            .getBool("walk");
    }
};

TEST_F(BusControllerEvents, PickUpStopsTheBusOpensTheDoorsAndSendsThePassengersFromTheController) {
    ASSERT_TRUE(active("Cameras/Follow_Cam"));
    enter("Pick_Passengers");
    EXPECT_FALSE(active("Canvas/Map_GamePlay"));
    EXPECT_EQ(run.component<AudioSource>("Sounds/Turbo").playCount(), 1);
    EXPECT_FALSE(engineRunning());
    EXPECT_TRUE(active(level(4)));
    EXPECT_FALSE(active(level(0)));
    EXPECT_TRUE(active(level(1)));
    EXPECT_TRUE(body().isKinematic);
    EXPECT_FALSE(active("Cameras/Follow_Cam"));
    EXPECT_FALSE(active("Canvas/Drive_Canvs"));
    EXPECT_TRUE(active("Buses/Bus0/Interior"));
    EXPECT_TRUE(doors().getBool("OpenDoor"));
    // The volume is gone from the scene after one use, so driving over the place again cannot
    // start a second pick-up.
    EXPECT_EQ(run.engine().scene()->find(volume("Pick_Passengers")), nullptr) << "used up";

    // The walk belongs to the level controller: it goes on without the bus.
    run.object(bus).setActive(false);
    // The riders start one after the other: by 2.05 s only the first walks, and by 3.05 s the
    // second does too.
    run.seconds(2.05);
    EXPECT_TRUE(walking("Rider0"));
    EXPECT_FALSE(walking("Rider1"));
    run.seconds(1.0);
    EXPECT_TRUE(walking("Rider1"));
}

TEST_F(BusControllerEvents, DropOffDetachesTheRidersWhereTheyStandAndOpensTheDoors) {
    SceneObject& rider = run.object("Levels/Level3/Passengers/Rider0");
    SceneObject& other = run.object("Levels/Level3/Passengers/Rider1");
    // One rider is moved under the bus and the other stays in the passenger group; both must end
    // up without a parent.
    rider.setParent(&run.object(bus));
    run.object(bus).setPosition({3, 0.5f, -7});
    // This is a world position, read after the bus has moved. Detaching must keep it, although the
    // rider's parent changes.
    const Vec3 seat = rider.position();
    enter("Drop_Passengers");
    EXPECT_EQ(rider.parent(), nullptr);
    EXPECT_EQ(other.parent(), nullptr);
    EXPECT_EQ(rider.position(), seat);
    EXPECT_FALSE(doors().getBool("CloseDoor"));
    // A flag that reads false may never have been written. The count proves that the drop-off
    // cleared it, once.
    EXPECT_EQ(doors().setCount("CloseDoor"), 1);
    EXPECT_TRUE(doors().getBool("OpenDoor"));
    EXPECT_FALSE(engineRunning());
    EXPECT_TRUE(body().isKinematic);
    EXPECT_FALSE(active("Canvas/Map_GamePlay"));
    EXPECT_TRUE(active("Buses/Bus0/Interior"));
    run.seconds(3.05);
    EXPECT_TRUE(rider.require<PathMover>("PathMover").reverse);
    EXPECT_TRUE(rider.require<Animator>("Animator").getBool("walk"));
}

TEST_F(BusControllerEvents, ForcePushesAlongTheBusEveryFrameForHalfASecond) {
    run.object(bus).setRotation(eulerDegrees({0, 90, 0}));
    const Vec3 push = 100000.5f * run.object(bus).forward();
    enter("Force");
    body().takePendingForce();
    // The pending force is not emptied between frames, so it adds up to twelve single pushes,
    // about 1,200,006 in all. The tolerance of 1 allows for float rounding in that sum.
    run.frames(12);
    const Vec3 pushed = body().takePendingForce();
    EXPECT_NEAR(pushed.x, 12 * push.x, 1.0f);
    EXPECT_NEAR(pushed.z, 12 * push.z, 1.0f);
    run.seconds(0.35);
    body().takePendingForce();
    run.frames(10);
    EXPECT_EQ(body().takePendingForce(), Vec3(0.0f)) << "the push is over after 0.5 s";
}

// The physics does not step while the clock is stopped, so a force added in a
// paused frame would all land in the first step after the pause.
TEST_F(BusControllerEvents, APausedFramePushesNothingAndThePushGoesOnAfterThePause) {
    const Vec3 push = 100000.5f * run.object(bus).forward();
    enter("Force");
    body().takePendingForce();
    run.engine().clock().setSpeed(0.0f);
    run.frames(120);
    EXPECT_EQ(body().takePendingForce(), Vec3(0.0f));
    run.engine().clock().setSpeed(1.0f);
    // The 120 paused frames neither added force nor used up the half second, so this frame must
    // add exactly one push.
    run.frames(1);
    EXPECT_EQ(body().takePendingForce(), push) << "the half second counts game time";
}

TEST_F(BusControllerEvents, TwoPushesEndHalfASecondAfterTheFirst) {
    enter("Force");
    // With the steps inside leave and enter, the readings below start about 0.49 s and a little
    // over 0.54 s after the first entry. The second reading is still well within half a second of
    // the second entry, so that entry does not extend the push.
    run.physicsSteps(10);  // 0.2 s
    leave("Force");
    enter("Force");
    run.seconds(0.25);
    body().takePendingForce();
    run.frames(3);
    // Checks only that some force was added, because the push may end within these three frames.
    EXPECT_NE(body().takePendingForce(), Vec3(0.0f));
    run.seconds(0.05);
    body().takePendingForce();
    run.frames(3);
    EXPECT_EQ(body().takePendingForce(), Vec3(0.0f));
}

TEST_F(BusControllerEvents, TheWashRunsItsEffectsAndSpinnersForTenSecondsWithTheEngineOn) {
    enter("Wash_Point");
    EXPECT_TRUE(engineRunning());
    EXPECT_TRUE(body().isKinematic);
    EXPECT_FALSE(active(level(0)));
    EXPECT_TRUE(active(level(1)));
    EXPECT_TRUE(active(level(2)));
    EXPECT_FALSE(active("Canvas/Drive_Canvs"));
    EXPECT_FALSE(active("Cameras/Follow_Cam"));
    EXPECT_FALSE(active("Canvas/Map_GamePlay"));
    EXPECT_TRUE(active("Buses/Bus0/Interior"));
    // The wash has 18 sprays and 4 brushes, and each one is checked so that a loop ending too
    // early is noticed.
    for (int i = 0; i < 18; ++i)
        EXPECT_TRUE(run.object("Wash/Water_Prticles").child(i).activeSelf());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(
            run.object("Wash/Garage_Wash_Object").child(i).get<RotateCheckpoint>()->enabled());

    // The two waits end at 9.9 s and 10.1 s, so the bus must be held until just before ten seconds
    // and free just after.
    run.seconds(9.9);
    EXPECT_TRUE(body().isKinematic);
    run.seconds(0.2);
    EXPECT_FALSE(body().isKinematic);
    // The map, controls and camera come back after the wash, but the level's own objects do not:
    // child 0 stays hidden and child 1 stays shown.
    EXPECT_FALSE(active(level(0)));
    EXPECT_TRUE(active(level(1)));
    EXPECT_TRUE(active("Canvas/Map_GamePlay"));
    EXPECT_TRUE(active("Canvas/Drive_Canvs"));
    EXPECT_TRUE(active("Cameras/Follow_Cam"));
    EXPECT_FALSE(active("Buses/Bus0/Interior"));
    for (int i = 0; i < 18; ++i)
        EXPECT_FALSE(run.object("Wash/Water_Prticles").child(i).activeSelf());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(
            run.object("Wash/Garage_Wash_Object").child(i).get<RotateCheckpoint>()->enabled());
    EXPECT_TRUE(engineRunning());
    EXPECT_FALSE(completed());
}

TEST_F(BusControllerEvents, ChangeRestartsACountdownThatAStationStopped) {
    // One second passes with the flag cleared before the time is noted, and a further second
    // proves that it stands still. Without that proof, the drop measured at the end could come
    // from a countdown that never stopped.
    GameManager::m_startTimer = false;
    run.seconds(1.0);
    const double held = gm().leftTime();
    run.seconds(1.0);
    ASSERT_EQ(gm().leftTime(), held);
    enter("Change");
    EXPECT_TRUE(GameManager::m_startTimer);
    EXPECT_TRUE(active("Cameras/Drive_Cam"));
    EXPECT_FALSE(active("Cameras/L1_Cam"));
    run.seconds(1.0);
    EXPECT_LT(gm().leftTime(), held - 0.9f);
}

TEST_F(BusControllerEvents, WingsWriteBothLinesInOrder) {
    enter("Wingsopen");
    EXPECT_TRUE(active("Wings"));
    const auto& lines = run.engine().log().lines();
    // Whole lines are compared, so the space at the end is part of the expected text.
    auto on = std::find(lines.begin(), lines.end(), "Wings Object Is On ");
    auto playing = std::find(lines.begin(), lines.end(), "Wings Animation Is Playing");
    // Both lines must be found before their order is compared: a missing second line would give
    // the end iterator, which comes after any found line and would pass.
    ASSERT_NE(on, lines.end());
    ASSERT_NE(playing, lines.end());
    EXPECT_LT(on, playing);
    EXPECT_TRUE(run.component<Animator>("Wings").getBool("WingsOpen"));
    enter("Wingsclose");
    EXPECT_FALSE(run.component<Animator>("Wings").getBool("WingsOpen"));
    EXPECT_TRUE(run.component<Animator>("Wings").getBool("WingsClose"));
}

TEST_F(BusControllerEvents, MarkersTurnGreenFromTheFirstStepInsideAndYellowOnLeaving) {
    Sprite& marker = run.component<Sprite>(volume("Marker"));
    const Color yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    const Color green{0.0f, 1.0f, 0.0f, 1.0f};
    // Grey is neither of the script's two colours, so a write at the entry would show whichever
    // colour it used.
    marker.color = Color{0.5f, 0.5f, 0.5f, 1.0f};
    enter("Marker");
    EXPECT_EQ(marker.color, (Color{0.5f, 0.5f, 0.5f, 1.0f})) << "the entry changes nothing";
    run.physicsSteps(1);
    EXPECT_EQ(marker.color, green);
    leave("Marker");
    EXPECT_EQ(marker.color, yellow);

    // Only the tag changes. The volume keeps its name, so the helpers still find it under
    // "Marker".
    run.object(volume("Marker")).setTag("Changeclr");
    marker.color = Color{0.0f, 0.0f, 1.0f, 1.0f};
    enter("Marker");
    run.physicsSteps(2);
    leave("Marker");
    EXPECT_EQ(marker.color, (Color{0.0f, 0.0f, 1.0f, 1.0f})) << "\"Changeclr\" is not a marker";
}

TEST_F(BusControllerEvents, TagsAreComparedExactly) {
    // These include a wrong case, a trailing space and wholly capital spellings. All are put on
    // the same volume in turn, so nothing but the tag differs.
    for (const char* tag : {"crash", "Crash ", "WATER", "FAIL", "B", "Human"}) {
        run.object(volume("Crash")).setTag(tag);
        driveThrough("Crash");
    }
    // Gives a delayed failure time to show before the checks.
    run.seconds(2.0);
    EXPECT_FALSE(failed());
    EXPECT_TRUE(engineRunning());
}

struct BusControllerFlyBy : GamePlayWorld {
    AeroplaneAI& plane(int level) {
        return run.component<AeroplaneAI>("Airport/Plane" + std::to_string(level));
    }
    int flying() {
        int n = 0;
        // Each flag adds 0 or 1, so the sum is the number of aeroplanes moving among levels 15 to
        // 24.
        for (int level = 15; level < 25; ++level) n += plane(level).MoveTo;
        return n;
    }
    int closingCameras() {
        int n = 0;
        for (int level = 15; level < 25; ++level)
            n += active("Cameras/Ending_Cam" + std::to_string(level));
        return n;
    }
};

TEST_F(BusControllerFlyBy, UsesTheEntryOfTheLevelCountedFromFifteen) {
    // The two ends of the range: level 15 uses entry 0 and level 24 uses entry 9.
    for (int level : {15, 24}) {
        SCOPED_TRACE(level);
        start(level, kControllerBus);
        enter("Aeroplane_M");
        EXPECT_TRUE(plane(level).MoveTo);
        EXPECT_EQ(flying(), 1);
        EXPECT_TRUE(active("Cameras/Ending_Cam" + std::to_string(level)));
        EXPECT_EQ(closingCameras(), 1);
        EXPECT_FALSE(active("Cameras/Follow_Cam"));
    }
}

TEST_F(BusControllerFlyBy, ALevelWithoutAnEntryOnlyReportsIt) {
    struct Case {
        int level;
        size_t aeroplanes;      // entries left in Aeroplne
        size_t closingCameras;  // entries left in Ending_Cam
        const char* reported;
    };
    // Level 14 gives 14 - 15 = -1, below the list. Level 24 gives 9, which is past the end of a
    // list of nine, whose last index is 8. In the third case the aeroplane exists and only the
    // camera is missing, yet the aeroplane must not start, so both entries have to be checked
    // before either is used.
    for (const Case c : {Case{14, 10, 10, "Aeroplne[-1]"}, Case{24, 9, 10, "Aeroplne[9]"},
                         Case{24, 10, 9, "Ending_Cam[9]"}}) {
        SCOPED_TRACE(c.reported);
        start(c.level, kControllerBus);
        // The lists are cut after loading, because each start loads the scene again from the full
        // fixture.
        run.component<Bus_Controller>(bus).Aeroplne.items().resize(c.aeroplanes);
        gm().Ending_Cam.items().resize(c.closingCameras);
        // Earlier cases may have left reports, so only the growth is checked: the entry must add
        // exactly one.
        const size_t before = run.engine().contentErrors().size();
        enter("Aeroplane_M");
        const auto& errors = run.engine().contentErrors();
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_NE(errors.back().find(c.reported), std::string::npos) << errors.back();
        EXPECT_EQ(flying(), 0);
        EXPECT_EQ(closingCameras(), 0);
        EXPECT_TRUE(active("Cameras/Follow_Cam"));
    }
}

}  // namespace
}  // namespace busline::test
