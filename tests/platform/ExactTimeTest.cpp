// Time without drift: at any frame time that divides a wait, the wait ends on
// exactly the frame that completes it, whether it is a timed sequence, a
// delayed call, a run of game seconds or the physics steps paced by game time,
// and however long the game has already run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EngineTestSupport.h"
#include "platform/core/GameClock.h"

namespace busline::test {
namespace {

class Waiter : public Script<Waiter> {
  public:
    static void describe(ScriptType<Waiter>& t) { t.op("Ping", &Waiter::Ping); }
    unsigned long long sequenceFrame = 0;
    unsigned long long invokeFrame = 0;
    int steps = 0;

    TimedSequence Wait(double seconds) {
        co_await waitSeconds(seconds);
        sequenceFrame = engine().clock().frame();
    }
    void Ping() { invokeFrame = engine().clock().frame(); }
    void fixedUpdate() override { ++steps; }
};

struct Case {
    double frame;
    const char* frameName;
    double wait;
};

std::string describeCase(const Case& c) {
    return std::string("frames of ") + c.frameName + " s, wait " + std::to_string(c.wait) + " s";
}

const Case kCases[] = {
    {1.0 / 50, "1/50", 1.0}, {1.0 / 50, "1/50", 2.5}, {1.0 / 50, "1/50", 5.5},
    {1.0 / 60, "1/60", 1.0}, {1.0 / 60, "1/60", 2.5}, {1.0 / 60, "1/60", 5.5},
    {0.02, "0.02", 1.0},     {0.02, "0.02", 2.5},     {0.02, "0.02", 5.5},
    {0.1, "0.1", 1.0},       {0.1, "0.1", 2.5},       {0.1, "0.1", 5.5},
    {1.0 / 30, "1/30", 1.0}, {1.0 / 30, "1/30", 2.5}, {1.0 / 30, "1/30", 5.5},
};

// Starts both waits `afterFrames` frames into the scene and runs frames one by
// one until well past their end.
void checkWaits(const Case& c, int afterFrames) {
    HeadlessRunner run{[](ScriptRegistry& r) { r.add<Waiter>("Waiter"); }};
    run.setFrameTime(c.frame);
    run.loadScene("S", [](Scene& s) { s.createObject("Owner").add<Waiter>(); });
    run.frames(afterFrames);
    Waiter& w = run.component<Waiter>("Owner");
    const unsigned long long start = run.clock().frame();
    const long long frames = std::llround(c.wait / c.frame);
    w.startSequence(w.Wait(c.wait));
    w.invoke("Ping", c.wait);
    run.frames(int(frames) + 3);
    EXPECT_EQ(w.sequenceFrame - start, (unsigned long long)frames) << "timed sequence";
    EXPECT_EQ(w.invokeFrame - start, (unsigned long long)frames) << "delayed call";

    // Game seconds, and the physics steps they hold at 50 per second.
    const unsigned long long before = run.clock().frame();
    run.seconds(c.wait);
    EXPECT_EQ(run.clock().frame() - before, (unsigned long long)frames) << "seconds";
    // Every frame of the scene, its loading frame included, paced the steps.
    const double played = double(run.clock().frame()) * c.frame;
    EXPECT_EQ(w.steps, std::floor(played / 0.02 + 1e-9)) << "physics steps";
}

TEST(ExactTime, AWaitEndsOnTheFrameThatCompletesIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(describeCase(c));
        checkWaits(c, 0);
    }
}

TEST(ExactTime, AWaitStartedAfterAnHourOfPlayStillEndsOnTime) {
    // An hour of 1/60 s frames summed naively is off by far more than a frame
    // boundary's rounding.
    const Case cases[] = {{1.0 / 60, "1/60", 2.5}, {0.1, "0.1", 5.5}, {1.0 / 30, "1/30", 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(describeCase(c));
        checkWaits(c, int(std::llround(3600.0 / c.frame)));
    }
}

TEST(ExactTime, TheClockReadsFrameCountTimesFrameTime) {
    for (const double frame : {1.0 / 60, 0.1, 1.0 / 30, 0.02}) {
        GameClock clock;
        const long long n = 1'000'000;
        for (long long i = 0; i < n; ++i) clock.advance(frame);
        EXPECT_NEAR(clock.time(), double(n) * frame, 1e-9) << "frame " << frame;
        EXPECT_NEAR(clock.realTime(), double(n) * frame, 1e-9) << "frame " << frame;
    }
}

TEST(ExactTime, SlowMotionPacesGameTimeButNotRealTime) {
    GameClock clock;
    clock.setSpeed(0.3);
    for (int i = 0; i < 600; ++i) clock.advance(1.0 / 60);
    EXPECT_NEAR(clock.time(), 3.0, 1e-12);
    EXPECT_NEAR(clock.realTime(), 10.0, 1e-12);
    EXPECT_DOUBLE_EQ(clock.deltaSeconds(), 0.3 / 60);
}

}  // namespace
}  // namespace busline::test
