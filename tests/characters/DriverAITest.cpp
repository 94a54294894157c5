// The driver's walk-in: straight to the boarding point of the bus in play,
// the bus number logged every walking frame, and on arrival the figure
// hidden and the start button shown.
#include <gtest/gtest.h>

#include <string>

#include "CharacterTestSupport.h"
#include "characters/DriverAI.h"
#include "platform/core/Engine.h"

namespace busline::test {
namespace {

// Each test loads a scene with one driver, sends him off with MoveToward and then steps frames,
// reading the result from the walker's position, the animator, the log and the active flags of
// figure and button. The bus number comes from the blackboard and picks the boarding point by
// index. Loading ends by clearing the log, so a test can count exact lines from the walk alone.
struct Driver : ::testing::Test {
    HeadlessRunner run{registerCharacterTestScripts};

    // The driver stands at `from`; bus b's boarding point is at (0, 0, 10 + b).
    void load(int busNo, Vec3 from = Vec3(0.0f), float busDistance = 0.2f) {
        run.loadScene("GamePlay", [=](Scene& s) {
            addBlackboard(s, busNo);
            SceneObject& start = s.createObject("Start_btn");
            // Starts hidden, so that its being shown can be put down to the boarding.
            start.setActive(false);
            SceneObject& figure = s.createObject("Figure");
            // The walker sits below the object that boarding hides, so hiding the figure also
            // stops the walker's own updates; his path still finds him for the checks afterwards.
            SceneObject& d = figure.createChild("Walker");
            d.setPosition(from);
            d.add<Animator>();
            DriverAI& ai = d.add<DriverAI>();
            ai.Speed = 6;  // 0.1 per frame
            ai.BusDistance = busDistance;
            ai.MoveToPoint.items() =
                addPoints(s, "Boarding", {{0, 0, 10}, {0, 0, 11}, {0, 0, 12}, {0, 0, 13}});
            ai.Driver = ObjectRef(&figure);
            ai.Start_btn = ObjectRef(&start);
        });
        run.log().clear();
    }
    DriverAI& driver() { return run.component<DriverAI>("Figure/Walker"); }
    Animator& anim() { return run.component<Animator>("Figure/Walker"); }
    size_t logged(const std::string& line) {
        size_t n = 0;
        for (const auto& l : run.log().lines()) n += l == line;
        return n;
    }
};

TEST_F(Driver, WalksToTheBoardingPointOfTheChosenBusAndBoards) {
    load(2);
    driver().MoveToward();
    int walkingFrames = 0;
    // About 118 frames are needed for 12 units less 0.2 at 0.1 a frame; the limit of 1000 keeps a
    // driver who never boards from hanging the test.
    while (run.object("Figure").activeSelf() && walkingFrames < 1000) {
        const Vec3 before = run.object("Figure/Walker").position();
        run.frames(1);
        ++walkingFrames;
        const Vec3 after = run.object("Figure/Walker").position();
        EXPECT_LE(glm::distance(before, after), 0.1f + 1e-5f);
    }
    const Vec3 at = run.object("Figure/Walker").position();
    EXPECT_LE(glm::distance(at, Vec3(0, 0, 12)), 0.2f) << "within BusDistance of entry 2";
    // Steps of 0.1 end about 0.2 from the point or, if rounding leaves the distance a hair above
    // 0.2, one step later at about 0.1. The lower bound of 0.09 admits both but not a walk right
    // onto the point.
    EXPECT_GT(glm::distance(at, Vec3(0, 0, 12)), 0.09f) << "and boards there, short of the point";
    EXPECT_FALSE(run.object("Figure").activeSelf());
    EXPECT_TRUE(run.object("Start_btn").activeSelf());
    EXPECT_FALSE(anim().getBool("Walk"));
    // The frame of arrival logs its line too, so the counts match without an allowance of one.
    EXPECT_EQ(logged("2"), size_t(walkingFrames)) << "one line per walking frame";
    EXPECT_EQ(run.log().lines().size(), size_t(walkingFrames)) << "and nothing else";

    run.frames(10);
    EXPECT_EQ(logged("2"), size_t(walkingFrames)) << "the hidden driver walks no more";
}

TEST_F(Driver, IdleUntilSentLogsNothing) {
    load(1);
    run.frames(20);
    EXPECT_TRUE(run.log().lines().empty());
    EXPECT_EQ(run.object("Figure/Walker").position(), Vec3(0.0f));
    EXPECT_FALSE(driver().walking());
}

TEST_F(Driver, AlreadyAtTheBusBoardsInTheFirstStep) {
    // Only 0.1 from the point at z 10 and so within the 0.2 of BusDistance before he moves;
    // boarding still waits for the first frame.
    load(0, {0, 0, 9.9f});
    driver().MoveToward();
    run.frames(1);
    // Two writes, on and then off, show that the walk was begun and ended within the frame, which
    // the final value alone would not.
    EXPECT_EQ(anim().setCount("Walk"), 2) << "one frame of Walk";
    EXPECT_FALSE(anim().getBool("Walk"));
    EXPECT_FALSE(run.object("Figure").activeSelf());
    EXPECT_TRUE(run.object("Start_btn").activeSelf());
    EXPECT_EQ(logged("0"), 1u);
}

TEST_F(Driver, StandsWhileTheClockIsStoppedWithWalkOn) {
    load(3);
    driver().MoveToward();
    run.frames(3);
    const Vec3 before = run.object("Figure/Walker").position();
    // A stopped clock gives frames of zero length, so the steps have no length while the walk
    // itself stays on.
    run.clock().setSpeed(0.0f);
    run.frames(10);
    EXPECT_EQ(run.object("Figure/Walker").position(), before);
    EXPECT_TRUE(anim().getBool("Walk"));
    EXPECT_TRUE(run.object("Figure").activeSelf());
    run.clock().setSpeed(1.0f);
    run.frames(1);
    EXPECT_GT(run.object("Figure/Walker").position().z, before.z);
}

TEST_F(Driver, ABusWithoutABoardingPointIsAReportedContentError) {
    // The boarding list has entries 0 to 3, so bus 4 is one past its end. Three frames yield a
    // single report, and the figure is not hidden.
    load(4);
    driver().MoveToward();
    run.frames(3);
    ASSERT_EQ(run.engine().contentErrors().size(), 1u);
    EXPECT_NE(run.engine().contentErrors()[0].find("MoveToPoint[4]"), std::string::npos);
    EXPECT_TRUE(run.object("Figure").activeSelf());
}

}  // namespace
}  // namespace busline::test
