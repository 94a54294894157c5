// Paths and the movers that follow them: a smooth curve through every point,
// constant speed in game time, runs forwards and backwards, walking to the
// path first, pauses for a while or until resumed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "harness/HeadlessRunner.h"
#include "platform/paths/PathContainer.h"
#include "platform/paths/PathMover.h"

namespace busline {
namespace {

// Drives a path and a mover through whole scenes in a headless run and checks positions, distances
// and states afterwards. The tests share one L-shaped walk, built by pathScene, and the fixture
// hands back the live path, mover and walker position. Time advances in 1/60 s frames, so expected
// durations come from curve length divided by speed and are compared with a tolerance of a frame
// or two. A scene has to be loaded before the accessors are used, and a run begins with startMove
// unless the mover starts itself on enable.
constexpr float kFrame = 1.0f / 60.0f;

// An L-shaped walk from the stop to the bus door: 10 m along x, then 6 m
// along z, with a point on each leg.
const std::vector<Vec3> kWalk{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 0, 3}, {10, 0, 6}};

// Builds the same path in one of two ways: points as children of the path object, with the points
// list left empty, or as separate objects referenced from the list. The walker stands at (-3, 0,
// -4), exactly 5 m from the first point, which gives the approach test a known distance.
void pathScene(Scene& s, bool childPoints) {
    SceneObject& path = s.createObject("Path");
    // This reference is used again after further objects are created, and its address goes into
    // the mover's Ref, so it relies on components staying where they were allocated.
    PathContainer& c = path.add<PathContainer>();
    for (size_t i = 0; i < kWalk.size(); ++i) {
        SceneObject& p = childPoints ? path.createChild("P" + std::to_string(i))
                                     : s.createObject("P" + std::to_string(i));
        p.setPosition(kWalk[i]);
        if (!childPoints) c.points.push_back(ObjectRef(&p));
    }
    SceneObject& walker = s.createObject("Walker");
    walker.setPosition({-3, 0, -4});
    PathMover& m = walker.add<PathMover>();
    m.path = Ref<PathContainer>(&c);
    m.speed = 2.0f;
}

struct Paths : ::testing::Test {
    HeadlessRunner run;
    Paths() { run.setFrameTime(kFrame); }
    void load(bool childPoints = true) {
        // The flag is captured by value, so the builder does not depend on this call's parameter
        // staying alive.
        run.loadScene("S", [=](Scene& s) { pathScene(s, childPoints); });
    }
    PathContainer& path() { return run.component<PathContainer>("Path"); }
    PathMover& mover() { return run.component<PathMover>("Walker"); }
    Vec3 walker() { return run.object("Walker").position(); }
    // Frames until the mover is done, at most `limit`.
    int framesToFinish(int limit = 100000) {
        int n = 0;
        while (!mover().finished() && n < limit) {
            run.frames(1);
            ++n;
        }
        return n;
    }
};

float near(Vec3 a, Vec3 b) {
    return glm::distance(a, b);
}

TEST_F(Paths, CurvePassesThroughEveryPointInOrder) {
    for (const bool children : {true, false}) {
        SCOPED_TRACE(children ? "children as points" : "points list");
        load(children);
        PathContainer& p = path();
        ASSERT_EQ(p.pointCount(), int(kWalk.size()));
        const float total = p.length();
        EXPECT_GT(total, 15.0f) << "the corner is rounded, a little shorter than the 16 m legs";
        EXPECT_LT(total, 16.5f);
        // Below zero so that the first point, found at distance 0, still counts as later than the
        // one before it.
        float last = -1.0f;
        for (const Vec3& point : kWalk) {
            // The distance along the curve at which it comes closest to the point.
            float best = 1e9f;
            float at = 0.0f;
            // Samples lie 1 cm apart, so the nearest one is at most about 5 mm along the curve
            // from the true closest place. That leaves room within the 2 cm allowed below.
            for (float d = 0.0f; d <= total; d += 0.01f)
                if (near(p.positionAt(d), point) < best) {
                    best = near(p.positionAt(d), point);
                    at = d;
                }
            EXPECT_LT(best, 0.02f) << "misses a point";
            EXPECT_GT(at, last) << "visits the points in order";
            last = at;
        }
        EXPECT_EQ(p.positionAt(0.0f), kWalk.front());
        EXPECT_EQ(p.positionAt(total), kWalk.back());
        EXPECT_EQ(p.positionAt(total + 5.0f), kWalk.back()) << "clamped at the end";
    }
}

TEST_F(Paths, EqualDistancesAlongTheCurveAreEqualStepsOnIt) {
    load();
    const float total = path().length();
    // For a curve of about 16 m a step is roughly 8 cm, so the 3% tolerance is about 2.4 mm. The
    // chord is slightly shorter than the arc around the corner, while uneven parameter spacing
    // would show up as much larger differences.
    const float step = total / 200.0f;
    for (int i = 0; i < 200; ++i) {
        const float chord = near(path().positionAt(i * step), path().positionAt((i + 1) * step));
        EXPECT_NEAR(chord, step, 0.03f * step) << "at " << i * step;
    }
}

TEST_F(Paths, CurveFollowsMovedPoints) {
    load();
    const float before = path().length();
    // Moves the last point from z = 6 to z = 16, straight on along its leg, so the curve grows by
    // about 10 m. The length was already read once, so a value kept from that first call would
    // fail here.
    run.object("Path/P4").setPosition({10, 0, 16});
    EXPECT_NEAR(path().length(), before + 10.0f, 0.05f);
    EXPECT_EQ(path().positionAt(1e6f), (Vec3{10, 0, 16}));
}

TEST_F(Paths, MoverReachesTheEndInLengthOverSpeed) {
    load();
    const float expected = path().length() / mover().speed;
    mover().startMove();
    EXPECT_EQ(walker(), kWalk.front()) << "placed on the start at once";
    EXPECT_TRUE(mover().isMoving());
    const int frames = framesToFinish();
    // Movement ends on a whole frame, so the measured time may differ from length over speed by up
    // to one frame. At 2 m/s the run takes about 8 s, or some 480 frames.
    EXPECT_NEAR(frames * kFrame, expected, kFrame);
    EXPECT_EQ(walker(), kWalk.back());
    EXPECT_FALSE(mover().isMoving());
    EXPECT_FLOAT_EQ(mover().distanceTravelled(), path().length());
}

TEST_F(Paths, MoverFacesItsDirectionOfTravel) {
    load();
    mover().startMove();
    run.seconds(1.0);
    EXPECT_NEAR(glm::dot(run.object("Walker").forward(), Vec3{1, 0, 0}), 1.0f, 1e-3f);
    // Makes 7.5 s in total, which is 15 m at 2 m/s: past the corner at about 10 m and still short
    // of the end, so the walker should face along z.
    run.seconds(6.5);
    EXPECT_NEAR(glm::dot(run.object("Walker").forward(), Vec3{0, 0, 1}), 1.0f, 1e-3f);
}

TEST_F(Paths, BackwardsStartRunsFromTheLastPointToTheFirst) {
    load();
    mover().startMove();
    framesToFinish();
    mover().reverse = true;
    mover().startMove();
    EXPECT_EQ(walker(), kWalk.back());
    run.seconds(1.0);
    // Facing follows the travel direction, not the direction in which the points are listed, so
    // the last leg is walked facing -z.
    EXPECT_NEAR(glm::dot(run.object("Walker").forward(), Vec3{0, 0, -1}), 1.0f, 1e-3f);
    const int frames = framesToFinish();
    // The 60 frames are the second already run for the facing check, which framesToFinish did not
    // count.
    EXPECT_NEAR((frames + 60) * kFrame, path().length() / mover().speed, kFrame);
    EXPECT_EQ(walker(), kWalk.front());
}

TEST_F(Paths, MoveToPathWalksStraightToTheStartFirst) {
    load();
    mover().moveToPath = true;
    const Vec3 from = walker();
    mover().startMove();
    // With moveToPath set, starting must not place the walker on the first point as it otherwise
    // does.
    EXPECT_EQ(walker(), from);
    const float approach = near(from, kWalk.front());
    // Half of 5 m at 2 m/s is 1.25 s, which is 75 frames, so the walker should be near (-1.5, 0,
    // -2).
    run.seconds(approach / mover().speed / 2);
    EXPECT_LT(near(walker(), (from + kWalk.front()) * 0.5f), 0.05f) << "on the straight line";
    // The approach does not count as distance travelled; that measures progress along the curve
    // alone.
    EXPECT_FLOAT_EQ(mover().distanceTravelled(), 0.0f);
    const int frames = framesToFinish();
    const float total = (approach / 2 + path().length()) / mover().speed;
    EXPECT_NEAR(frames * kFrame, total, 2 * kFrame);
    EXPECT_EQ(walker(), kWalk.back());
}

TEST_F(Paths, StartingAgainBeginsAnew) {
    load();
    mover().startMove();
    run.seconds(3.0);
    mover().startMove();
    EXPECT_EQ(walker(), kWalk.front());
    EXPECT_FLOAT_EQ(mover().distanceTravelled(), 0.0f);
}

TEST_F(Paths, PauseWithoutTimeHoldsUntilResumed) {
    load();
    mover().startMove();
    run.seconds(1.0);
    mover().pause(0);
    const Vec3 held = walker();
    run.seconds(30.0);
    EXPECT_EQ(walker(), held);
    // A paused mover is neither moving nor finished, so code waiting for the end must not read a
    // false isMoving as completion.
    EXPECT_FALSE(mover().isMoving());
    EXPECT_FALSE(mover().finished());
    mover().resume();
    run.seconds(1.0);
    // One second before the pause and one after it make 4 m; the 30 s spent waiting must add
    // nothing.
    EXPECT_NEAR(mover().distanceTravelled(), 4.0f, 2 * kFrame * mover().speed);
}

TEST_F(Paths, TimedPauseResumesByItselfAfterItsGameTime) {
    load();
    mover().startMove();
    run.seconds(1.0);
    mover().pause(2.0f);
    const float at = mover().distanceTravelled();
    run.seconds(1.9);
    EXPECT_EQ(mover().distanceTravelled(), at);
    // Reaches 2.1 s after the pause began, so 0.1 s of movement, or 0.2 m, should follow the
    // two-second hold.
    run.seconds(0.2);
    EXPECT_TRUE(mover().isMoving());
    EXPECT_NEAR(mover().distanceTravelled(), at + 0.1f * mover().speed, 2 * kFrame * mover().speed);
}

TEST_F(Paths, PausedClockStopsTheMoverAndSlowMotionSlowsIt) {
    load();
    mover().startMove();
    run.clock().setSpeed(0.0f);
    run.frames(120);
    EXPECT_EQ(mover().distanceTravelled(), 0.0f);
    run.clock().setSpeed(0.5f);
    run.frames(120);  // two real seconds, one of game time
    EXPECT_NEAR(mover().distanceTravelled(), mover().speed * 1.0f, 1e-3f);
}

TEST_F(Paths, LoopingMoverStartsOverAtTheEnd) {
    load();
    mover().loop = true;
    mover().startMove();
    const float total = path().length();
    // Enough time for one full pass plus 2 m, so the distance has to restart with the new lap
    // rather than keep adding up.
    run.seconds((total + 2.0f) / mover().speed);
    EXPECT_FALSE(mover().finished());
    EXPECT_NEAR(mover().distanceTravelled(), 2.0f, 2 * kFrame * mover().speed);
}

TEST_F(Paths, StartOnEnableStartsByItself) {
    run.loadScene("S", [](Scene& s) {
        pathScene(s, true);
        // Set while the scene is still being built, so the flag is in place by the time the mover
        // is enabled.
        s.find("Walker")->get<PathMover>()->startOnEnable = true;
    });
    EXPECT_TRUE(mover().isMoving());
    EXPECT_NEAR(mover().distanceTravelled(), mover().speed * kFrame, 1e-5f)
        << "started when enabled, then moved in the load frame";
}

TEST_F(Paths, NewPathEndsTheRunAndIsFollowedNextTime) {
    load();
    mover().startMove();
    run.seconds(1.0);
    // Even handing over the path already in use ends the run; a new startMove is needed to go on.
    mover().setPath(Ref<PathContainer>(&path()));
    EXPECT_FALSE(mover().isMoving());
    mover().startMove();
    EXPECT_TRUE(mover().isMoving());
}

TEST_F(Paths, StartWithoutAPathIsReportedThroughTheOperation) {
    load();
    mover().setPath(nullptr);
    // Called through the engine, the failure is collected in contentErrors instead of reaching the
    // test as an exception.
    run.engine().callOperation(mover(), "startMove");
    ASSERT_EQ(run.engine().contentErrors().size(), 1u);
    EXPECT_NE(run.engine().contentErrors()[0].find("path"), std::string::npos);
    EXPECT_FALSE(mover().isMoving());
}

TEST_F(Paths, PathWithNoPointsIsReported) {
    run.loadScene("S", [](Scene& s) { s.createObject("Path").add<PathContainer>(); });
    EXPECT_THROW(path().length(), ContentError);
}

}  // namespace
}  // namespace busline
