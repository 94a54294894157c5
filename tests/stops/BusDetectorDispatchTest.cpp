// The detector's side of the route: which arrivals count (facing the place
// within 4 degrees), what each tag does to the place and the chain, which
// drop-off a station starts in which level, and the parking gauge.
#include <gtest/gtest.h>

#include "StopFixture.h"
#include "platform/core/Math.h"

namespace busline::test {
namespace {

// Brings a bus detector into tagged volumes and checks what each arrival sets off. The angle
// function is tested alone first; then load builds a level with volumes at given yaws, enter and
// leave move the detector in and out of them, and the tests read the volumes, the chain, the held
// bus, the countdown and the buttons. The station tests follow a timed sequence, so each
// expectation belongs to the moment reached by the waits before it. The parking tests count
// physics steps, and the last one records the state of each step through a small watcher script.
TEST(ArrivalAngle, IsTheUnsignedAngleBetweenTheHeadingsInDegrees) {
    EXPECT_FLOAT_EQ(angleBetween({0, 0, 1}, {0, 0, 1}), 0.0f);
    EXPECT_NEAR(angleBetween({0, 0, 1}, {1, 0, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(angleBetween({0, 0, 1}, {0, 0, -1}), 180.0f, 1e-4f);
    EXPECT_NEAR(angleBetween({0, 0, 2}, {0, 3, 3}), 45.0f, 1e-4f) << "lengths do not matter";
    EXPECT_EQ(angleBetween({0, 0, 0}, {1, 0, 0}), 0.0f) << "a zero direction counts as 0";
    // These two are at right angles, so only their tiny length makes the answer 0 instead of 90.
    EXPECT_EQ(angleBetween({1e-9f, 0, 0}, {0, 1e-9f, 0}), 0.0f) << "below 1e-15, 0";
    const Vec3 a = eulerDegrees({0, 3.9f, 0}) * kForward;
    EXPECT_NEAR(angleBetween(kForward, a), 3.9f, 1e-3f);
    EXPECT_NEAR(angleBetween(a, kForward), 3.9f, 1e-3f) << "either way round";
}

struct Arrival {
    float yaw;
    bool served;
};

class StopArrival : public StopLevel, public ::testing::WithParamInterface<Arrival> {};

// A served stop must show all of its effects and a refused one none of them, so every check
// compares with the same flag. The door button is read a second later, which also gives a wrongly
// started pick-up time to show itself.
TEST_P(StopArrival, IsServedOnlyFacingTheStopsDirection) {
    load(3, {{"Stop", "StayThree", GetParam().yaw}});
    enter("Stop");
    const bool served = GetParam().served;
    EXPECT_EQ(!shown("Route/Stop"), served) << "a served stop is used up";
    EXPECT_EQ(chain().count, served ? 1 : 0);
    EXPECT_EQ(frozen(), served) << "the pick-up holds the bus in the same step";
    run.seconds(1);
    EXPECT_EQ(shown("Canvas/OpenDoor_btn"), served);
}

// 3.9 and 4.1 bracket the limit on both sides of straight ahead, so a signed comparison would fail
// on one of them. No case pins exactly 4.
INSTANTIATE_TEST_SUITE_P(Angles, StopArrival,
                         ::testing::Values(Arrival{0, true}, Arrival{3.9f, true},
                                           Arrival{-3.9f, true}, Arrival{4.1f, false},
                                           Arrival{-4.1f, false}, Arrival{90, false},
                                           Arrival{180, false}));

TEST_F(StopLevel, AStopRefusedAt4Point1DegreesServesWhenTheBusBacksOutAndComesInAligned) {
    load(3, {{"Stop", "StayThree", 4.1f}});
    enter("Stop");
    run.physicsSteps(5);
    EXPECT_TRUE(shown("Route/Stop"));
    EXPECT_FALSE(frozen());
    leave("Stop");
    // The turn brings the difference down to 4.1 - 0.5 = 3.6 degrees, inside the limit, and the
    // new entry measures it again.
    turnBus(0.5f);
    enter("Stop");
    EXPECT_FALSE(shown("Route/Stop"));
    EXPECT_EQ(chain().count, 1);
    EXPECT_TRUE(frozen());
}

TEST_F(StopLevel, AReversedBusIsNeverServedHoweverOftenItComesIn) {
    load(3, {{"Stop", "StayThree", 0}, {"Station", "Finish", 0}});
    turnBus(180);
    for (int i = 0; i < 3; ++i) {
        enter("Stop");
        enter("Station");
        leave("Stop");
        leave("Station");
    }
    // The wait lets a delayed start show itself: an aligned station holds the bus within a quarter
    // of a second.
    run.seconds(2);
    EXPECT_TRUE(shown("Route/Stop"));
    EXPECT_EQ(chain().count, 0);
    EXPECT_FALSE(frozen());
    EXPECT_TRUE(GameManager::m_startTimer);
    EXPECT_FALSE(shown("Canvas/EndDoorOpen_btn"));
}

TEST_F(StopLevel, AMisalignedStationLeavesTheCountdownRunningAndStartsNothing) {
    load(5, {{"Station", "Finish", 10}});
    enter("Station");
    run.seconds(3);
    EXPECT_TRUE(GameManager::m_startTimer);
    EXPECT_FALSE(frozen());
    EXPECT_FALSE(shown("Canvas/EndDoorOpen_btn"));
    EXPECT_TRUE(shown("Route/Station"));
    EXPECT_FALSE(completed());
}

// No volume is placed or entered, so the target can only come from the level's start.
TEST_F(StopLevel, TheStartTakesTheChainsFirstTarget) {
    load(3, {});
    EXPECT_EQ(detector().trans.get(), &run.object("Checkpoints/Level3/CP0"));
}

TEST_F(StopLevel, TheFirstLevelsEndAdvancesTheChainAndIsUsedUpWhateverTheHeading) {
    // 120 degrees is far beyond the limit that stops and stations keep, which shows that this tag
    // is not checked for heading.
    load(1, {{"End", "L1Finish", 120}});
    enter("End");
    EXPECT_EQ(chain().count, 1);
    EXPECT_FALSE(shown("Route/End"));
    EXPECT_FALSE(GameManager::m_startTimer);
    EXPECT_TRUE(frozen());
}

TEST_F(StopLevel, TheDriversPickUpPointServesEveryEntryWhateverTheHeading) {
    load(2, {{"Pick", "DriverPick", 90}});
    enter("Pick");
    leave("Pick");
    enter("Pick");
    EXPECT_EQ(chain().count, 2) << "each entry advances the chain";
    EXPECT_TRUE(shown("Route/Pick")) << "the volume stays armed";
    EXPECT_EQ(run.engine().sequences().running(), 2u)
        << "two driver calls wait for the instructions";
    EXPECT_FALSE(run.component<DriverAI>("Driver").walking());
    // One flag releases both waiting calls: within a single frame the driver walks and the running
    // sequences fall from 2 to 0.
    gm().ishorn = true;
    run.frames(1);
    EXPECT_TRUE(run.component<DriverAI>("Driver").walking());
    EXPECT_EQ(run.engine().sequences().running(), 0u);
}

TEST_F(StopLevel, UnrelatedTagsAreIgnored) {
    // Both volumes are aligned with the bus, so it is the tag and not the angle that makes the
    // detector pass them over.
    load(3, {{"Other", "Crash", 0}, {"Lower", "stay", 0}});
    enter("Other");
    enter("Lower");
    run.seconds(1);
    EXPECT_EQ(chain().count, 0);
    EXPECT_FALSE(frozen());
    EXPECT_TRUE(shown("Route/Other"));
    EXPECT_TRUE(shown("Route/Lower")) << "tags are compared exactly, case included";
}

// ------------------------------------------------------------ the station

struct StationCase {
    int level;
    const char* riders;  // the list the drop-off sends off; nullptr for the plain finish
    // Seconds from the doors opening to the riders setting off; 0 means that they walk in the same
    // frame.
    double doorsBeforeRiders;
};

class Station : public StopLevel, public ::testing::WithParamInterface<StationCase> {};

// The bus is held about 0.2 seconds after the entry. A plain finish completes one second after
// that. Otherwise the sequence waits for the door flag, opens the doors and sends off the riders;
// about three seconds later it closes the doors and frees the bus, and two seconds after that the
// level completes.
TEST_P(Station, StartsTheDropOffOfTheLevel) {
    const StationCase c = GetParam();
    load(c.level, {{"Station", "Finish", 2}});
    enter("Station");
    EXPECT_FALSE(GameManager::m_startTimer) << "the countdown stops on arrival";
    EXPECT_TRUE(shown("Route/Station"));
    EXPECT_EQ(chain().count, 0);
    run.seconds(0.15);
    EXPECT_FALSE(frozen());
    run.seconds(0.1);
    EXPECT_TRUE(frozen());
    if (!c.riders) {
        EXPECT_FALSE(shown("Canvas/EndDoorOpen_btn"));
        EXPECT_FALSE(stopView());
        // The waits add up to 1.15 seconds here and 1.25 after the next one, on either side of the
        // expected completion.
        run.seconds(0.9);
        EXPECT_FALSE(completed());
        run.seconds(0.1);
        EXPECT_TRUE(completed());
        EXPECT_TRUE(frozen()) << "the plain finish never releases the bus";
        return;
    }
    EXPECT_TRUE(shown("Canvas/EndDoorOpen_btn"));
    EXPECT_TRUE(stopView());
    // Ten seconds outlast every delay in the sequence, so closed doors here mean that it waits for
    // the flag and not for time.
    run.seconds(10);
    EXPECT_FALSE(doorsOpen()) << "the doors wait for the button";
    gm().isEndOpenDoor = true;
    run.frames(1);
    EXPECT_TRUE(doorsOpen());
    if (c.doorsBeforeRiders > 0) {
        // For level 1 the two looks fall 1.25 and 1.35 seconds after the doors open, around the
        // expected 1.3.
        run.seconds(c.doorsBeforeRiders - 0.05);
        EXPECT_FALSE(listWalking(c.riders));
        run.seconds(0.1);
    }
    EXPECT_TRUE(listWalking(c.riders));
    run.seconds(2.9);
    EXPECT_TRUE(frozen());
    run.seconds(0.1);
    EXPECT_FALSE(frozen());
    EXPECT_FALSE(doorsOpen());
    run.seconds(1.9);
    EXPECT_FALSE(completed());
    run.seconds(0.1);
    EXPECT_TRUE(completed());
    EXPECT_TRUE(stopView()) << "the camera keeps the stop view to the end";
    EXPECT_EQ(points(), rewardOf(c.level));
}

// Levels 1 to 14 each send off their own list, while 0, 15 and 39 probe the plain finish on both
// sides of that range. The list names of levels 1, 2 and 9 follow no common pattern, so they
// cannot be built from the level number.
INSTANTIATE_TEST_SUITE_P(
    Levels, Station,
    ::testing::Values(StationCase{0, nullptr, 0}, StationCase{1, "People2", 1.3},
                      StationCase{2, "PickTwoWorker2", 0}, StationCase{3, "Level3Person_Bus", 0},
                      StationCase{4, "Level4Person_Bus", 0}, StationCase{5, "Level5Person_Bus", 0},
                      StationCase{6, "Level6Person_Bus", 0}, StationCase{7, "Level7Person_Bus", 0},
                      StationCase{8, "Level8Person_Bus", 0}, StationCase{9, "PickNineWorker9", 0},
                      StationCase{10, "Level10Person_Bus", 0},
                      StationCase{11, "Level11Person_Bus", 0},
                      StationCase{12, "Level12Person_Bus", 0},
                      StationCase{13, "Level13Person_Bus", 0},
                      StationCase{14, "Level14Person_Bus", 0}, StationCase{15, nullptr, 0},
                      StationCase{39, nullptr, 0}));

TEST_F(StopLevel, OnlyTheLevelsOwnRidersLeaveAtTheStation) {
    load(14, {{"Station", "Finish", 0}});
    // Set before the entry, the flag lets the doors open as soon as the bus is held, so 0.3
    // seconds are enough for the riders to be walking.
    gm().isEndOpenDoor = true;
    enter("Station");
    run.seconds(0.3);
    EXPECT_TRUE(listWalking("Level14Person_Bus"));
    for (const std::string& list : kFigureLists) {
        if (list == "Level14Person_Bus") continue;
        EXPECT_FALSE(listWalking(list)) << list;
    }
    EXPECT_FALSE(walking("Figures/Single/OfficeGirlTwo_Bus"));
}

TEST_F(StopLevel, ANegativeLevelNumberGetsThePlainFinish) {
    load(0, {{"Station", "Finish", 0}});
    // Overwritten after loading, so the level is built as level 0 and the detector meets -1 only
    // on arrival.
    gm().levelno = -1;
    enter("Station");
    run.seconds(1.25);
    EXPECT_TRUE(completed());
    EXPECT_FALSE(shown("Canvas/EndDoorOpen_btn"));
}

TEST_F(StopLevel, ASecondStationEntryRunsASecondDropOffButCompletesOnce) {
    load(5, {{"Station", "Finish", 0}});
    gm().isEndOpenDoor = true;
    enter("Station");
    // The first drop-off needs a little over five seconds, so the second entry starts another one
    // while it is still running. Each sets "Open" twice, once to open and once to close, which
    // makes the 4 checked below.
    run.seconds(1);
    leave("Station");
    enter("Station");
    run.seconds(10);
    EXPECT_TRUE(completed());
    EXPECT_EQ(points(), rewardOf(5)) << "the reward is paid once";
    EXPECT_EQ(run.component<Animator>("Bus/DoorRight").setCount("Open"), 4)
        << "both drop-offs opened and closed the doors";
}

// ------------------------------------------------------------ the parking bay

TEST_F(StopLevel, TheGaugeFillsByHalfAStepAndIsResetOnLeaving) {
    // A yaw of 70 degrees shows that parking is not held to the heading limit of the stops.
    load(20, {{"Bay", "FinishPark", 70}});
    enter("Bay");
    EXPECT_FALSE(shown("Canvas/Parking_slider")) << "the first step is the entry, not a stay";
    run.physicsSteps(3);
    EXPECT_TRUE(shown("Canvas/Parking_slider"));
    EXPECT_FLOAT_EQ(gauge().value(), 1.5f);
    leave("Bay");
    EXPECT_FALSE(shown("Canvas/Parking_slider"));
    EXPECT_EQ(gauge().value(), 0.0f);
    enter("Bay");
    run.physicsSteps(1);
    EXPECT_FLOAT_EQ(gauge().value(), 0.5f) << "the next stay starts from 0";
    EXPECT_FALSE(completed());
}

TEST_F(StopLevel, AMaximumThatIsNoMultipleOfHalfStillCompletesAndOnlyOnce) {
    load(20, {{"Bay", "FinishPark", 0}});
    gauge().maxValue = 1.3f;
    enter("Bay");
    // Two stays give 1.0; the third would give 1.5 but is capped at 1.3, so completion has to go
    // by the capped value.
    run.physicsSteps(2);
    EXPECT_FALSE(completed());
    run.physicsSteps(1);
    EXPECT_FLOAT_EQ(gauge().value(), 1.3f);
    EXPECT_TRUE(completed());
    run.physicsSteps(20);
    EXPECT_EQ(points(), rewardOf(20)) << "every further step asks again; the reward is paid once";
}

// Records, at the start of every physics step, the gauge and whether the
// level is complete: the state the previous step left.
class StepWatch : public Script<StepWatch> {
  public:
    static void describe(ScriptType<StepWatch>&) {}
    // One entry for each physics step, oldest first: the gauge value, then whether the level was
    // complete.
    std::vector<std::pair<float, bool>> seen;
    void fixedUpdate() override {
        seen.emplace_back(detectorGauge(), GP_UIManager::_Instance->completed());
    }
    // Needs a loaded level with its GameManager in place. It is also called in steps before the
    // gauge is shown, so it relies on find returning a hidden slider.
    static float detectorGauge() {
        return GameManager::_Instance->scene()
            .find("Canvas/Parking_slider")
            ->get<Slider>()
            ->value();
    }
};

TEST(ParkingCompletion, HappensInThePhysicsStepTheGaugeFills) {
    HeadlessRunner run([](ScriptRegistry& r) {
        registerStopTestScripts(r);
        r.add<StepWatch>("StepWatch");
    });
    run.store().set("level", 20);
    run.loadScene("GamePlay", [](Scene& s) {
        buildStopLevel(s, 20, {{"Bay", "FinishPark", 0}});
        s.createObject("Watch").add<StepWatch>();
    });
    // At half a point for each step of staying, a maximum of 1.0 is full after two stays, well
    // within the long frame below.
    run.component<Slider>("Canvas/Parking_slider").maxValue = 1.0f;
    run.beginOverlap("Bus/Detector", "Route/Bay");
    // Entry, filling and completion all within one long frame.
    run.engine().stepFrame(8.5f * run.engine().options().fixedStep);
    const auto& seen = run.component<StepWatch>("Watch").seen;
    ASSERT_GE(seen.size(), 6u);
    bool filled = false;
    for (const auto& [value, complete] : seen) {
        EXPECT_EQ(complete, value == 1.0f) << "at gauge " << value;
        filled = filled || complete;
    }
    // Without this the loop would also pass on a gauge that never filled, since every pair would
    // then agree on false.
    EXPECT_TRUE(filled);
}

}  // namespace
}  // namespace busline::test
