// The four-minute countdown: its label, holding while the run flag is down or
// the clock is paused, and failing the level exactly once when it runs out.
#include <gtest/gtest.h>

#include <string>

#include "LevelTestScene.h"

namespace busline::test {
namespace {

// Quarter-second frames add up exactly in floating point, so the time left
// can be brought to any multiple of 0.25 s.
constexpr float kQuarter = 0.25f;

struct Countdown : testing::Test, LevelRun {
    void startLevel() {
        run.setFrameTime(kQuarter);
        play(4);
    }
    // Runs quarter-second frames until `left` seconds remain.
    void runUntilLeft(float left) {
        const float now = gm().leftTime();
        run.frames(int((now - left) / kQuarter + 0.5f));
        ASSERT_FLOAT_EQ(gm().leftTime(), left);
    }
    bool failedShown() { return active("Failed_Panel"); }
};

TEST_F(Countdown, TheFirstCountingFrameShowsThreeFiftyNine) {
    play(4);
    EXPECT_EQ(timer(), "0 3 : 5 9");
    EXPECT_EQ(gm().startingMinutes(), 3);
    EXPECT_EQ(gm().seconds(), 59);
}

TEST_F(Countdown, TheLabelShowsMinutesAndSecondsInSpacedDigits) {
    const struct {
        float left;
        const char* label;
    } cases[] = {{180.0f, "0 3 : 0 0"}, {61.5f, "0 1 : 0 1"}, {60.0f, "0 1 : 0 0"},
                 {59.75f, "0 0 : 5 9"}, {10.0f, "0 0 : 1 0"}, {9.5f, "0 0 : 0 9"},
                 {0.5f, "0 0 : 0 0"}};
    startLevel();
    for (const auto& c : cases) {
        runUntilLeft(c.left);
        EXPECT_EQ(timer(), c.label) << c.left << " s left";
    }
    EXPECT_TRUE(GameManager::m_startTimer);
    EXPECT_FALSE(failedShown());
}

TEST_F(Countdown, UnderASecondLeftReadsZeroWhileStillRunning) {
    startLevel();
    runUntilLeft(0.5f);
    run.setFrameTime(0.1f);
    run.frames(1);
    EXPECT_NEAR(gm().leftTime(), 0.4f, 1e-5f);
    EXPECT_EQ(timer(), "0 0 : 0 0");
    EXPECT_TRUE(GameManager::m_startTimer);
    EXPECT_TRUE(gm().stopArmed());
    EXPECT_FALSE(failedShown());
}

TEST_F(Countdown, ExpiresOnTheTickThatReachesZeroOrBelow) {
    const struct {
        float lastFrame;
        float leftAfter;
    } cases[] = {{0.25f, 0.0f}, {0.5f, -0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("last frame " + std::to_string(c.lastFrame));
        startLevel();
        runUntilLeft(0.25f);
        EXPECT_FALSE(failedShown());
        run.setFrameTime(c.lastFrame);
        run.frames(1);
        EXPECT_FLOAT_EQ(gm().leftTime(), c.leftAfter);
        EXPECT_EQ(timer(), "0 0 : 0 0");
        EXPECT_FALSE(GameManager::m_startTimer);
        EXPECT_FALSE(gm().stopArmed());
        EXPECT_TRUE(failedShown());
    }
}

TEST_F(Countdown, FourMinutesOfFramesExpireItOnTheFrameThatCompletesThem) {
    // Frame times that do not add up exactly in binary: summed naively, the
    // time left would still be a hair above zero after the last frame.
    const struct {
        double frame;
        int frames;
    } cases[] = {{1.0 / 60, 14400}, {1.0 / 30, 7200}, {0.1, 2400}, {1.0 / 50, 12000}};
    for (const auto& c : cases) {
        SCOPED_TRACE("frames of " + std::to_string(c.frame) + " s");
        run.setFrameTime(c.frame);
        play(4);  // the loading frame is the first counting frame
        run.frames(c.frames - 2);
        EXPECT_FALSE(failedShown());
        EXPECT_NEAR(gm().leftTime(), c.frame, 1e-9);
        run.frames(1);
        EXPECT_TRUE(failedShown());
        EXPECT_EQ(gm().leftTime(), 0.0);
        EXPECT_FALSE(GameManager::m_startTimer);
    }
}

TEST_F(Countdown, HoldsWhileTheGameIsPaused) {
    startLevel();
    runUntilLeft(100.0f);
    const std::string label = timer();
    ui().PauseFun();
    run.frames(200);
    EXPECT_FLOAT_EQ(gm().leftTime(), 100.0f);
    EXPECT_EQ(timer(), label);
    ui().GamePlayFun("Resume");
    run.frames(1);
    EXPECT_FLOAT_EQ(gm().leftTime(), 99.75f);
}

TEST_F(Countdown, HoldsWithTheRunFlagDownAndGoesOnWhenItRises) {
    startLevel();
    runUntilLeft(120.25f);
    GameManager::m_startTimer = false;
    run.frames(40);
    EXPECT_FLOAT_EQ(gm().leftTime(), 120.25f);
    EXPECT_EQ(timer(), "0 2 : 0 0") << "frozen on its last value";
    gm().Continuebtn_One();
    run.frames(2);
    EXPECT_FLOAT_EQ(gm().leftTime(), 119.75f);
    EXPECT_EQ(timer(), "0 1 : 5 9");
}

TEST_F(Countdown, NeverMovesOrFailsAgainAfterExpiry) {
    startLevel();
    runUntilLeft(0.25f);
    run.frames(1);
    ASSERT_TRUE(failedShown());
    // A fresh screens script with its latches open would show a second failure.
    run.object("Failed_Panel").setActive(false);
    run.object("Screens").destroy();
    run.frames(1);
    Scene& scene = *run.engine().scene();
    buildResultScreensScript(scene, "FreshScreens");
    run.frames(1);
    ASSERT_TRUE(GP_UIManager::_Instance.refersTo(&run.component<GP_UIManager>("FreshScreens")));

    gm().Continuebtn_One();
    run.frames(20);
    EXPECT_TRUE(GameManager::m_startTimer) << "the flag is up, but the countdown is over";
    EXPECT_FLOAT_EQ(gm().leftTime(), 0.0f);
    EXPECT_EQ(timer(), "0 0 : 0 0");
    EXPECT_FALSE(failedShown());
}

TEST_F(Countdown, RunningOutWithoutAScreensScriptIsReportedOnce) {
    startLevel();
    run.object("Screens").destroy();
    runUntilLeft(0.25f);
    run.frames(3);
    EXPECT_EQ(timer(), "0 0 : 0 0");
    EXPECT_FALSE(GameManager::m_startTimer);
    const auto& errors = run.engine().contentErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("GP_UIManager::_Instance is empty"), std::string::npos) << errors[0];
}

TEST_F(Countdown, RunningOutAfterCompletionShowsNoFailure) {
    startLevel();
    ui().CompleteFun();
    runUntilLeft(0.25f);
    run.frames(1);
    EXPECT_EQ(timer(), "0 0 : 0 0");
    EXPECT_TRUE(active("Complete_Panel"));
    EXPECT_FALSE(failedShown());
}

}  // namespace
}  // namespace busline::test
