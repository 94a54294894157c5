// Sending the path-following passengers into and out of the bus, one second
// apart, forwards along the bus's walking path when boarding and backwards
// when alighting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelTestScene.h"

namespace busline::test {
namespace {

// Checks when and how the walking figures of level 3 set off, by calling the passenger operations
// by name and stepping the game in frames of 0.05 s. The constructor sets the frame time and loads
// the level, so a test starts with the scene ready. The timing tests note the clock, call an
// operation and let walkStarts poll the "walk" flag after each frame, while the others read
// Animator and PathMover state at chosen moments.
struct PathPassengers : testing::Test, LevelRun {
    PathPassengers() {
        run.setFrameTime(0.05f);
        play(3);
    }
    SceneObject& figure(int k) { return at("Levels/Level3/PathPassengers/P" + std::to_string(k)); }
    bool walking(int k) { return figure(k).get<Animator>()->getBool("walk"); }

    // Runs frames for `seconds` and returns, per figure, the game time after
    // `from` at which it was first seen walking (-1 if never).
    std::vector<double> walkStarts(double from, double seconds) {
        // The -1 marks a figure not yet seen walking; the loop fills a slot once, so a later frame
        // can't overwrite the first start.
        std::vector<double> starts(kFiguresPerGroup, -1.0);
        const double end = from + seconds;
        // The small slack absorbs rounding in the summed frame times, which could otherwise leave
        // the clock a hair short of the end and run one frame too many.
        while (run.clock().time() < end - 1e-9) {
            run.frames(1);
            for (int k = 0; k < kFiguresPerGroup; ++k)
                if (starts[k] < 0 && walking(k)) starts[k] = run.clock().time() - from;
        }
        return starts;
    }
};

void expectStartsNear(const std::vector<double>& starts, std::vector<double> expected) {
    // The sizes must agree before the loop indexes both lists. A fatal failure here leaves this
    // helper but not the test that called it.
    ASSERT_EQ(starts.size(), expected.size());
    // The tolerance is one 0.05 s frame plus a little for rounding, since a start is noticed at
    // the end of a frame.
    for (size_t k = 0; k < starts.size(); ++k)
        EXPECT_NEAR(starts[k], expected[k], 0.051) << "figure " << k;
}

TEST_F(PathPassengers, BoardingSendsOneFigureASecondFromTwoSeconds) {
    const double t0 = run.clock().time();
    run.engine().callOperation(gm(), "Passengers_MoveToBus");
    const auto starts = walkStarts(t0, 6.0);
    expectStartsNear(starts, {2.0, 3.0, 4.0});
    for (int k = 0; k < kFiguresPerGroup; ++k) {
        const PathMover& mover = *figure(k).get<PathMover>();
        EXPECT_TRUE(mover.isMoving()) << k;
        EXPECT_FALSE(mover.reverse) << "boarding leaves the scene's settings";
        EXPECT_TRUE(mover.moveToPath);
    }
}

TEST_F(PathPassengers, AlightingWalksThePathBackwardsFromThreeSeconds) {
    // Seats the figures first, so that the check for "sit" being false at the end proves that
    // alighting cleared it.
    for (int k = 0; k < kFiguresPerGroup; ++k) figure(k).get<Animator>()->setBool("sit", true);
    const double t0 = run.clock().time();
    run.engine().callOperation(gm(), "Passengers_DropToBus");
    const auto starts = walkStarts(t0, 7.0);
    expectStartsNear(starts, {3.0, 4.0, 5.0});
    for (int k = 0; k < kFiguresPerGroup; ++k) {
        const PathMover& mover = *figure(k).get<PathMover>();
        EXPECT_TRUE(mover.isMoving()) << k;
        EXPECT_TRUE(mover.reverse);
        EXPECT_FALSE(mover.moveToPath);
        EXPECT_FALSE(figure(k).get<Animator>()->getBool("sit"));
    }
}

TEST_F(PathPassengers, AlightingFiguresStandUpAsTheyStartWalking) {
    for (int k = 0; k < kFiguresPerGroup; ++k) figure(k).get<Animator>()->setBool("sit", true);
    run.engine().callOperation(gm(), "Passengers_DropToBus");
    // Lands just after the first start at 3 s and well before the second at 4 s, so one figure is
    // walking while the next still waits.
    run.seconds(3.02);
    const Animator& first = *figure(0).get<Animator>();
    const Animator& second = *figure(1).get<Animator>();
    EXPECT_FALSE(first.getBool("sit"));
    EXPECT_TRUE(first.getBool("walk"));
    EXPECT_TRUE(second.getBool("sit")) << "not sent yet";
    EXPECT_TRUE(figure(1).get<PathMover>()->reverse) << "set up before its wait";
}

TEST_F(PathPassengers, APausedGameHoldsTheSequences) {
    run.engine().callOperation(gm(), "Passengers_MoveToBus");
    // Stops between the first start at 2 s and the second at 3 s. The 300 paused frames would
    // cover 15 s at normal speed, far beyond that second start.
    run.seconds(2.5);
    ui().PauseFun();
    run.frames(300);
    EXPECT_TRUE(walking(0));
    EXPECT_FALSE(walking(1));
    ui().GamePlayFun("Resume");
    // Game time reaches about 2.95 s here, just short of the second start, and about 3.05 s after
    // the next step. The wait therefore goes on from where the pause held it.
    run.seconds(0.45);
    EXPECT_FALSE(walking(1));
    run.seconds(0.1);
    EXPECT_TRUE(walking(1));
}

TEST_F(PathPassengers, AnEmptyListDoesNothing) {
    gm().Passengers.clear();
    run.engine().callOperation(gm(), "Passengers_MoveToBus");
    run.engine().callOperation(gm(), "Passengers_DropToBus");
    run.seconds(6.0);
    for (int k = 0; k < kFiguresPerGroup; ++k) EXPECT_FALSE(walking(k));
    EXPECT_TRUE(run.engine().contentErrors().empty());
}

TEST_F(PathPassengers, AFigureWithoutAnAnimatorIsReported) {
    // Replaces the scene loaded by the constructor with one that has an extra child carrying a
    // PathMover but no Animator. Exactly one error is expected, so the ordinary figures must not
    // add reports.
    run.loadScene("GamePlay", [](Scene& s) {
        buildGamePlay(s);
        s.find("Levels/Level3/PathPassengers")->createChild("NoAnimator").add<PathMover>();
    });
    run.engine().callOperation(gm(), "Passengers_MoveToBus");
    run.seconds(6.0);
    ASSERT_EQ(run.engine().contentErrors().size(), 1u);
    EXPECT_NE(run.engine().contentErrors()[0].find("Animator"), std::string::npos);
}

}  // namespace
}  // namespace busline::test
