// The timed stop sequences: the pick-up of every bus stop (hold, stop view,
// door button, doors, passengers, riders), the one-passenger stop, the
// driver call, the first level's end and what a missing camera does.
#include <gtest/gtest.h>

#include "StopFixture.h"

namespace busline::test {
namespace {

// Steps the stop sequences through simulated time and checks the state just before and just after
// each expected moment. A test loads a level with its tagged places, raises the flags the sequence
// waits for, enters a place and then advances the clock. The clock runs on within a test, so each
// wait counts from the end of the previous one, and changing one wait moves the checks after it.
// One table starts sequences through place tags and the other through registered names, while the
// single tests cover timings and failures that do not fit a row.
struct PickUpCase {
    const char* tag;
    const char* waiting;
    const char* riders;
    // Counted from the frame that sees the button flag to the release of the bus.
    double walkSeconds;
    double ridersAfter;  // 0: the riders show with the release
    // Whether the waiting figures lose their colliders as they set off; otherwise the colliders
    // must stay enabled.
    bool capsulesOff;
};

class PickUp : public StopLevel, public ::testing::WithParamInterface<PickUpCase> {};

// One row from arrival to the return of the normal view. The order matters: the door flag is
// raised only after the long wait, so the first half shows what happens without it and the second
// half times everything from the press.
TEST_P(PickUp, FollowsTheStopsTimeline) {
    const PickUpCase c = GetParam();
    load(3, {{"Stop", c.tag, 0}});
    // A known starting view, so that the change to the stop view half a second later is one the
    // sequence made.
    camera().setOrbitOffsets(0, 0);
    enter("Stop");
    EXPECT_TRUE(frozen()) << "held in the arrival step";
    EXPECT_FALSE(shown("Route/Stop"));
    // The button and the stop view are due 0.5 s after arrival, so the checks sit at 0.45 s and
    // 0.55 s.
    run.seconds(0.45);
    EXPECT_FALSE(shown("Canvas/OpenDoor_btn"));
    EXPECT_TRUE(normalView());
    run.seconds(0.1);
    EXPECT_TRUE(shown("Canvas/OpenDoor_btn"));
    EXPECT_TRUE(stopView());
    // Longer than any walk time in the table, so a sequence that went on by time alone would have
    // opened the doors by now.
    run.seconds(30);
    EXPECT_FALSE(doorsOpen()) << "nothing happens until the button is used";
    EXPECT_FALSE(listWalking(c.waiting));
    EXPECT_TRUE(frozen());

    // Raises the flag the sequence polls. One frame is enough for it to be noticed, and the walk
    // time starts there.
    gm().isOpenDoor = true;
    run.frames(1);
    EXPECT_TRUE(doorsOpen());
    EXPECT_TRUE(listWalking(c.waiting));
    EXPECT_EQ(capsulesOn(c.waiting), !c.capsulesOff);
    // The first of two checks around the release: for a 5.5 s row they fall about 5.45 s and 5.52
    // s after the doors open.
    run.seconds(c.walkSeconds - 0.05);
    EXPECT_TRUE(frozen());
    EXPECT_TRUE(listShown(c.waiting));
    EXPECT_FALSE(listShown(c.riders));
    run.seconds(0.07);  // a frame past the walk time at most, well short of 0.1 s more
    EXPECT_FALSE(frozen());
    EXPECT_FALSE(doorsOpen());
    EXPECT_FALSE(listShown(c.waiting)) << "hidden after the walk time, walk ended or not";
    // Rows with a delay keep the stop view until the riders appear. For 0.1 s the riders are
    // looked for about 0.02 s, 0.05 s and 0.15 s after the release, and are due between the last
    // two.
    if (c.ridersAfter > 0) {
        EXPECT_FALSE(listShown(c.riders));
        EXPECT_TRUE(stopView());
        run.seconds(c.ridersAfter - 0.07);
        EXPECT_FALSE(listShown(c.riders));
        run.seconds(0.1);
    }
    EXPECT_TRUE(listShown(c.riders));
    EXPECT_TRUE(normalView());
    EXPECT_FALSE(listWalking(c.riders)) << "the riders sit still until their station";
    // The whole stop moves the chain on by one, however many steps the sequence has.
    EXPECT_EQ(chain().count, 1);
    EXPECT_FALSE(completed());
}

INSTANTIATE_TEST_SUITE_P(
    Stops, PickUp,
    ::testing::Values(
        PickUpCase{"Stay", "People", "People2", 5.5, 0.1, true},
        PickUpCase{"StayTwo", "PickTwoWorker", "PickTwoWorker2", 6.0, 0, false},
        PickUpCase{"StayThree", "Level3Person", "Level3Person_Bus", 5.5, 0, false},
        PickUpCase{"StayFour", "Level4Person", "Level4Person_Bus", 5.5, 0, false},
        PickUpCase{"StayFive", "Level5Person", "Level5Person_Bus", 5.5, 0, false},
        PickUpCase{"StaySix", "Level6Person", "Level6Person_Bus", 5.5, 0, false},
        PickUpCase{"StaySeven", "Level7Person", "Level7Person_Bus", 5.5, 0, false},
        PickUpCase{"StayEight", "Level8Person", "Level8Person_Bus", 5.5, 0, false},
        PickUpCase{"StayNine", "PickNineWorker", "PickNineWorker9", 5.5, 0, false},
        PickUpCase{"StayTen", "Level10Person", "Level10Person_Bus", 5.5, 0.5, false},
        PickUpCase{"StayEleven", "Level11Person", "Level11Person_Bus", 5.5, 0, false},
        PickUpCase{"StayTwelve", "Level12Person", "Level12Person_Bus", 5.5, 0, false},
        PickUpCase{"StayThirteen", "Level13Person", "Level13Person_Bus", 5.5, 0, false},
        PickUpCase{"StayFourteen", "Level14Person", "Level14Person_Bus", 5.5, 0, false}));

// Every member of the two families, started by its registered name, runs its
// own row: exactly its lists walk, and a pick-up seats exactly its riders.
struct MemberCase {
    // Passed to callOperation as it stands, so it has to match the name registered for the
    // detector; it also becomes the test's name.
    const char* sequence;
    // Compared as a sequence: lists in the order of kFigureLists, with the single passenger last.
    std::vector<std::string> walkers;  // the figures that set off, by list
    const char* riders;                // a pick-up's rider list; nullptr for a drop-off
    double walkStart;                  // seconds from the start until the walkers are off
};

class FamilyMember : public StopLevel, public ::testing::WithParamInterface<MemberCase> {};

// Starts the sequence directly, without any place in the level, so a wrong row in the sequence
// shows here even when the tag that leads to it is right.
TEST_P(FamilyMember, RunsItsOwnRow) {
    const MemberCase c = GetParam();
    load(3, {});
    // Both flags are up before the start, so neither a pick-up nor a drop-off stops to wait for
    // its button.
    gm().isOpenDoor = true;
    gm().isEndOpenDoor = true;
    ASSERT_TRUE(run.engine().callOperation(detector(), c.sequence));
    run.seconds(c.walkStart + 0.05);
    std::vector<std::string> walking;
    for (const std::string& list : kFigureLists)
        if (listWalking(list)) walking.push_back(list);
    // The qualifier is needed because the local vector hides the fixture's method of the same
    // name. She belongs to no list, so the loop above cannot find her.
    if (this->walking("Figures/Single/OfficeGirlTwo_Bus")) walking.push_back("OfficeGirlTwo_Bus");
    EXPECT_EQ(walking, c.walkers);
    // A drop-off is checked only for who sets off; the visibility checks below hold for pick-ups.
    if (!c.riders) return;
    // Past the slowest rows: "DelayCallTwo" needs 0.5 + 6.0 = 6.5 s and "DelayCallTen" 0.5 + 5.5 +
    // 0.5 = 6.5 s, while this reaches 7.55 s.
    run.seconds(7);
    // Of the rider lists just the row's own may show, and of the waiting lists just the one that
    // walked may be gone. A pick-up row has a single walker list, which is why the first entry is
    // enough.
    for (const std::string& list : kFigureLists)
        EXPECT_EQ(listShown(list), isRiderList(list) ? list == c.riders : list != c.walkers[0])
            << list;
}

// The start times differ by family: pick-ups set off after 0.5 s, drop-offs after 0.2 s, except
// "DelayFinishOne" with 1.5 s. The third drop-off is the one row with a second entry, the single
// passenger.
INSTANTIATE_TEST_SUITE_P(
    Names, FamilyMember,
    ::testing::Values(
        MemberCase{"DelayCall", {"People"}, "People2", 0.5},
        MemberCase{"DelayCallTwo", {"PickTwoWorker"}, "PickTwoWorker2", 0.5},
        MemberCase{"DelayStayThree", {"Level3Person"}, "Level3Person_Bus", 0.5},
        MemberCase{"DelayStayFour", {"Level4Person"}, "Level4Person_Bus", 0.5},
        MemberCase{"DelayStayFive", {"Level5Person"}, "Level5Person_Bus", 0.5},
        MemberCase{"DelayStaySix", {"Level6Person"}, "Level6Person_Bus", 0.5},
        MemberCase{"DelayStaySeven", {"Level7Person"}, "Level7Person_Bus", 0.5},
        MemberCase{"DelayStayEight", {"Level8Person"}, "Level8Person_Bus", 0.5},
        MemberCase{"DelayCallNine", {"PickNineWorker"}, "PickNineWorker9", 0.5},
        MemberCase{"DelayCallTen", {"Level10Person"}, "Level10Person_Bus", 0.5},
        MemberCase{"DelayCallEleven", {"Level11Person"}, "Level11Person_Bus", 0.5},
        MemberCase{"DelayCallTwelve", {"Level12Person"}, "Level12Person_Bus", 0.5},
        MemberCase{"DelayCallThirteen", {"Level13Person"}, "Level13Person_Bus", 0.5},
        MemberCase{"DelayCallFourteen", {"Level14Person"}, "Level14Person_Bus", 0.5},
        MemberCase{"DelayFinishOne", {"People2"}, nullptr, 1.5},
        MemberCase{"DelayFinishTwo", {"PickTwoWorker2"}, nullptr, 0.2},
        MemberCase{"DelayFinishThree", {"Level3Person_Bus", "OfficeGirlTwo_Bus"}, nullptr, 0.2},
        MemberCase{"DelayFinishFour", {"Level4Person_Bus"}, nullptr, 0.2},
        MemberCase{"DelayFinishFive", {"Level5Person_Bus"}, nullptr, 0.2},
        MemberCase{"DelayFinishSix", {"Level6Person_Bus"}, nullptr, 0.2},
        MemberCase{"DelayFinishSeven", {"Level7Person_Bus"}, nullptr, 0.2},
        MemberCase{"DelayFinishEight", {"Level8Person_Bus"}, nullptr, 0.2},
        MemberCase{"DelayFinishNine", {"PickNineWorker9"}, nullptr, 0.2},
        MemberCase{"DelayFinishTen", {"Level10Person_Bus"}, nullptr, 0.2},
        MemberCase{"DelayFinishEleven", {"Level11Person_Bus"}, nullptr, 0.2},
        MemberCase{"DelayFinishTwelve", {"Level12Person_Bus"}, nullptr, 0.2},
        MemberCase{"DelayFinishThirteen", {"Level13Person_Bus"}, nullptr, 0.2},
        MemberCase{"DelayFinishFourteen", {"Level14Person_Bus"}, nullptr, 0.2}),
    [](const auto& info) { return std::string(info.param.sequence); });

// The same separation of lists as in the table above, but reached by entering a tagged place.
TEST_F(StopLevel, AStopMovesOnlyItsOwnPassengers) {
    load(6, {{"Stop", "StaySix", 0}});
    gm().isOpenDoor = true;
    enter("Stop");
    // Between the start of the walk at 0.5 s and its end at 6.0 s, so the figures are caught
    // walking.
    run.seconds(1);
    for (const std::string& list : kFigureLists)
        EXPECT_EQ(listWalking(list), list == "Level6Person") << list;
    // Seven seconds in all, past the end of the boarding at 6.0 s.
    run.seconds(6);
    for (const std::string& list : kFigureLists) {
        const bool expected =
            isRiderList(list) ? list == "Level6Person_Bus" : list != "Level6Person";
        EXPECT_EQ(listShown(list), expected) << list;
    }
}

// The detector only reads the door flag. In the game the button's DoorButton
// lowers it whenever the button shows, so each stop waits for its own press
// (scenario stops/each_stop_waits_for_its_press); this level has no such button.
TEST_F(StopLevel, ThePickUpOnlyReadsTheDoorFlagSoARaisedOneOpensTheDoorsAtOnce) {
    load(3, {{"Stop", "StayThree", 0}});
    gm().isOpenDoor = true;
    enter("Stop");
    // A flag that is already up does not shorten the half second before the button and the stop
    // view.
    run.seconds(0.45);
    EXPECT_FALSE(doorsOpen());
    run.seconds(0.1);
    EXPECT_TRUE(shown("Canvas/OpenDoor_btn")) << "the button is still shown";
    run.frames(1);
    EXPECT_TRUE(doorsOpen());
}

TEST_F(StopLevel, ADoorButtonNeverUsedKeepsTheBusHeldInTheStopView) {
    load(4, {{"Stop", "StayFour", 0}});
    enter("Stop");
    // There is no time limit on the wait: the state after 200 s is the one reached after half a
    // second.
    run.seconds(200);
    EXPECT_TRUE(frozen());
    EXPECT_TRUE(stopView());
    EXPECT_FALSE(doorsOpen());
    EXPECT_TRUE(GameManager::m_startTimer) << "a stop does not stop the countdown";
}

// Each entry starts its own sequence and counts in the chain at once. Both share one bus, one
// camera and one door flag, and the bus must still end up free.
TEST_F(StopLevel, TwoStopsEnteredTogetherRunSideBySide) {
    load(3, {{"A", "StayThree", 0}, {"B", "StayFour", 0}});
    gm().isOpenDoor = true;
    enter("A");
    enter("B");
    EXPECT_EQ(chain().count, 2);
    run.seconds(7);
    EXPECT_TRUE(listShown("Level3Person_Bus"));
    EXPECT_TRUE(listShown("Level4Person_Bus"));
    EXPECT_FALSE(frozen());
}

TEST_F(StopLevel, TheOnePassengerStopBoardsHerWithoutButtonOrStopView) {
    load(3, {{"Stop", "StayTwoOne", 0}});
    // Starts in the stop view, so the normal view at the end shows that the sequence sets the
    // offsets back itself.
    camera().setOrbitOffsets(-100, -10);
    enter("Stop");
    EXPECT_FALSE(shown("Route/Stop"));
    EXPECT_EQ(chain().count, 1);
    // The hold is due about 0.2 s after entry: at 0.15 s the bus is still free, at 0.25 s it is
    // held with the doors open.
    run.seconds(0.15);
    EXPECT_FALSE(frozen());
    run.seconds(0.1);
    EXPECT_TRUE(frozen());
    EXPECT_TRUE(doorsOpen());
    EXPECT_TRUE(walking("Figures/Single/OfficeGirlTwo"));
    EXPECT_FALSE(shown("Canvas/OpenDoor_btn"));
    // Brings the time to about 2.15 s, with the release due by 2.25 s. Her figure in the bus is
    // still hidden then and has appeared by 2.75 s.
    run.seconds(1.9);
    EXPECT_TRUE(frozen());
    run.seconds(0.1);
    EXPECT_FALSE(frozen());
    EXPECT_FALSE(doorsOpen());
    EXPECT_FALSE(shown("Figures/Single/OfficeGirlTwo_Bus"));
    run.seconds(0.5);
    EXPECT_TRUE(shown("Figures/Single/OfficeGirlTwo_Bus"));
    EXPECT_TRUE(normalView());
    EXPECT_TRUE(shown("Figures/Single/OfficeGirlTwo")) << "she is not hidden";
    // The list passengers of the same level are left alone by her boarding.
    EXPECT_TRUE(capsulesOn("Level3Person"));
}

TEST_F(StopLevel, LevelThreesDropOffSendsItsRidersAndThenTheOnePassengerOff) {
    load(3, {{"Station", "Finish", 0}});
    gm().isEndOpenDoor = true;
    enter("Station");
    run.seconds(0.3);
    EXPECT_TRUE(listWalking("Level3Person_Bus"));
    EXPECT_TRUE(walking("Figures/Single/OfficeGirlTwo_Bus"));
}

TEST_F(StopLevel, LevelThreesDropOffReachesTheOnePassengerOnlyAfterItsList) {
    load(3, {{"Station", "Finish", 0}});
    // A broken entry ends the drop-off in the list, before she is started.
    detector().Level3Person_Bus.push_back(ObjectRef());
    gm().isEndOpenDoor = true;
    enter("Station");
    run.seconds(0.3);
    // The two entries ahead of the empty one have already been started, since the list is worked
    // through in order.
    EXPECT_TRUE(listWalking("Level3Person_Bus"));
    EXPECT_FALSE(walking("Figures/Single/OfficeGirlTwo_Bus"));
    ASSERT_EQ(run.engine().contentErrors().size(), 1u);
    // The lists are built with two figures, at indices 0 and 1, so the added entry is number 2 in
    // the message.
    EXPECT_NE(run.engine().contentErrors()[0].find("Level3Person_Bus[2]"), std::string::npos);
}

TEST_F(StopLevel, TheDriverCallWaitsForTheInstructionsToBeConfirmed) {
    load(2, {{"Pick", "DriverPick", 0}});
    // Entering alone does not send him off; the sequence stays waiting until the flag is raised.
    enter("Pick");
    run.seconds(5);
    EXPECT_FALSE(run.component<DriverAI>("Driver").walking());
    gm().ishorn = true;
    run.frames(1);
    EXPECT_TRUE(run.component<DriverAI>("Driver").walking());
}

TEST_F(StopLevel, TheDriverCallAfterTheConfirmationSendsHimAtTheNextFrame) {
    load(2, {{"Pick", "DriverPick", 0}});
    gm().ishorn = true;
    enter("Pick");
    EXPECT_FALSE(run.component<DriverAI>("Driver").walking()) << "tested from the next frame";
    run.frames(1);
    EXPECT_TRUE(run.component<DriverAI>("Driver").walking());
}

TEST_F(StopLevel, TheFirstLevelsEndStopsTheCountdownHoldsTheBusAndCompletesASecondLater) {
    load(1, {{"End", "L1Finish", 0}});
    enter("End");
    EXPECT_FALSE(GameManager::m_startTimer);
    EXPECT_TRUE(frozen());
    // Completion is due one second after entry, checked at 0.95 s and 1.05 s.
    run.seconds(0.95);
    EXPECT_FALSE(completed());
    run.seconds(0.1);
    EXPECT_TRUE(completed());
    run.seconds(5);
    EXPECT_TRUE(frozen()) << "never released";
}

TEST_F(StopLevel, WithoutAChaseCameraTheStopIsAReportedContentError) {
    load(3, {{"Stop", "StayThree", 0}});
    run.object("Camera").destroy();
    run.frames(1);
    enter("Stop");
    run.seconds(1);
    ASSERT_EQ(run.engine().contentErrors().size(), 1u);
    EXPECT_NE(run.engine().contentErrors()[0].find("no ChaseCamera follows the bus"),
              std::string::npos);
    EXPECT_NE(run.engine().contentErrors()[0].find("BusDetector"), std::string::npos);
    EXPECT_FALSE(shown("Canvas/OpenDoor_btn")) << "the sequence ended at the camera";
    run.seconds(1);
    // Another second adds no error, so the failed sequence is reported once and not again each
    // frame.
    EXPECT_EQ(run.engine().contentErrors().size(), 1u);
}

TEST_F(StopLevel, ADetectorWithoutABusIsAReportedContentError) {
    load(3, {{"Stop", "StayThree", 0}});
    // Detaching moves the detector to the top level, so its path loses the "Bus/" part. The
    // fixture's enter() uses the old path, hence the overlap and the physics step are written out
    // here.
    run.object("Bus/Detector").detach();
    run.beginOverlap("Detector", "Route/Stop");
    run.physicsSteps(1);
    ASSERT_EQ(run.engine().contentErrors().size(), 1u);
    EXPECT_NE(run.engine().contentErrors()[0].find("no parent object"), std::string::npos);
    // The error comes before the hold, so the bus is left free to move.
    EXPECT_FALSE(frozen());
}

}  // namespace
}  // namespace busline::test
