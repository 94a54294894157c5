// The passenger walker: the list the bus in play walks, one step per frame
// at Speed x frame time, "Walk" while moving, one point passed per frame, and
// the stop within Distance of the last point.
#include <gtest/gtest.h>

#include <string>

#include "CharacterTestSupport.h"
#include "characters/PassengerAI.h"
#include "platform/core/Engine.h"

namespace busline::test {
namespace {

// Each test fills the walker's point lists through a callback, starts the walk with MoveToward and
// steps frames while reading position, point index and the "Walk" flag. The bus number on the
// blackboard selects the list, and the walker looks it up again as it goes. At the default frame
// time a Speed of 6 moves 0.1 a frame, which the expected positions and frame counts rest on.
struct Walker : ::testing::Test {
    HeadlessRunner run{registerCharacterTestScripts};
    GameManager* board = nullptr;

    // A walker at the origin; `setUp` fills its lists and numbers.
    template <class SetUp>
    void load(int busNo, SetUp setUp) {
        // The captured references live until load returns, so this builder serves this one load
        // and not a later reload by name.
        run.loadScene("GamePlay", [&](Scene& s) {
            board = &addBlackboard(s, busNo);
            SceneObject& w = s.createObject("Walker");
            w.add<Animator>();
            setUp(s, w.add<PassengerAI>());
        });
    }
    PassengerAI& walker() { return run.component<PassengerAI>("Walker"); }
    Animator& anim() { return run.component<Animator>("Walker"); }
    Vec3 position() { return run.object("Walker").position(); }
    // Frames until the walk ends; -1 if it has not ended after `limit` frames.
    int framesToArrive(int limit = 2000) {
        // Counts from 1 and looks after each frame, so the frame on which the walk ends is
        // included. MoveToward must have been called first, since a walker that was never sent
        // would count as arrived on frame 1.
        for (int f = 1; f <= limit; ++f) {
            run.frames(1);
            if (!walker().walking()) return f;
        }
        return -1;
    }
};

struct Pairing {
    int busNo;
    Vec3 end;  // where the list paired with that bus ends
};

// Walker is a plain fixture; the second base adds GetParam without making every other walker test
// parameterised.
class BusPairing : public Walker, public ::testing::WithParamInterface<Pairing> {};

TEST_P(BusPairing, EachBusWalksItsOwnList) {
    load(GetParam().busNo, [](Scene& s, PassengerAI& p) {
        p.Speed = 6;
        p.Distance = 0.05f;
        // The list numbers do not follow the bus numbers: buses 0, 1, 2 and 3 walk lists 1, 4, 3
        // and 2. Each list leads in a different direction from the origin, so a wrong pairing ends
        // far from the expected point.
        p.MoveToPoint_1.items() = addPoints(s, "One", {{10, 0, 0}});
        p.MoveToPoint_4.items() = addPoints(s, "Four", {{0, 0, 10}});
        p.MoveToPoint_3.items() = addPoints(s, "Three", {{-10, 0, 0}});
        p.MoveToPoint_2.items() = addPoints(s, "Two", {{0, 0, -10}});
    });
    walker().MoveToward();
    ASSERT_GT(framesToArrive(), 0);
    const Vec3 at = position();
    const Vec3 end = GetParam().end;
    EXPECT_LE(glm::distance(at, end), 0.05f) << at.x << " " << at.y << " " << at.z;
}

INSTANTIATE_TEST_SUITE_P(Buses, BusPairing,
                         ::testing::Values(Pairing{0, {10, 0, 0}}, Pairing{1, {0, 0, 10}},
                                           Pairing{2, {-10, 0, 0}}, Pairing{3, {0, 0, -10}}));

TEST_F(Walker, ABusWithoutAListLeavesThePassengerStandingAndStillWalking) {
    // Buses 0 to 3 have lists, so 4 is the first without one. All four are filled, which shows
    // that none is taken as a fallback.
    load(4, [](Scene& s, PassengerAI& p) {
        p.Speed = 6;
        p.MoveToPoint_1.items() = addPoints(s, "One", {{5, 0, 0}});
        p.MoveToPoint_4.items() = addPoints(s, "Four", {{5, 0, 0}});
        p.MoveToPoint_3.items() = addPoints(s, "Three", {{5, 0, 0}});
        p.MoveToPoint_2.items() = addPoints(s, "Two", {{5, 0, 0}});
    });
    walker().MoveToward();
    run.frames(60);
    EXPECT_EQ(position(), Vec3(0.0f));
    EXPECT_TRUE(walker().walking());
    // The walk is on as a state, but the animation flag is never written, as no step is taken
    // without a list.
    EXPECT_EQ(anim().setCount("Walk"), 0);
}

TEST_F(Walker, StandsStillUntilToldToWalk) {
    load(0, [](Scene& s, PassengerAI& p) {
        p.Speed = 6;
        p.MoveToPoint_1.items() = addPoints(s, "One", {{5, 0, 0}});
    });
    run.frames(30);
    EXPECT_EQ(position(), Vec3(0.0f));
    EXPECT_FALSE(walker().walking());
}

TEST_F(Walker, OnePointIsWalkedToAndTheWalkEndsWithinDistance) {
    load(0, [](Scene& s, PassengerAI& p) {
        p.Speed = 6;  // 0.1 per frame
        p.Distance = 0.25f;
        p.MoveToPoint_1.items() = addPoints(s, "One", {{1, 0, 0}});
    });
    walker().MoveToward();
    // This frame is step one, so the seven counted below make eight. After seven steps 0.3 is
    // left, more than the Distance of 0.25; after eight 0.2 is left and the walk ends at x 0.8.
    run.frames(1);
    EXPECT_TRUE(anim().getBool("Walk"));
    EXPECT_NEAR(position().x, 0.1f, 1e-5f);
    // 0.75 from the point after 8 steps, so the walk ends on that frame, short of the point.
    EXPECT_EQ(framesToArrive(), 7);
    EXPECT_NEAR(position().x, 0.8f, 1e-4f);
    EXPECT_FALSE(anim().getBool("Walk"));
    // On the last point the index stays where it is and does not run past the end of the list.
    EXPECT_EQ(walker().pointIndex(), 0);
    run.frames(10);
    EXPECT_NEAR(position().x, 0.8f, 1e-4f) << "stays where it stopped";
}

TEST_F(Walker, PassesAtMostOnePointPerFrame) {
    load(0, [](Scene& s, PassengerAI& p) {
        p.Speed = 0.6f;  // 0.01 per frame
        // All four points lie within this Distance from the start, so one check per frame is all
        // that keeps the index from jumping straight to the end.
        p.Distance = 1.0f;
        p.MoveToPoint_1.items() =
            addPoints(s, "One", {{0.1f, 0, 0}, {0.2f, 0, 0}, {0.3f, 0, 0}, {0.4f, 0, 0}});
    });
    walker().MoveToward();
    std::vector<int> indices;
    std::vector<bool> walking;
    for (int f = 0; f < 3; ++f) {
        run.frames(1);
        indices.push_back(walker().pointIndex());
        walking.push_back(walker().walking());
    }
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 3}));
    // The third frame moves the index on to the last point and ends the walk as well, since that
    // point is already within Distance.
    EXPECT_EQ(walking, (std::vector<bool>{true, true, false}));
}

TEST_F(Walker, LandsExactlyOnAPointCloserThanOneStep) {
    load(0, [](Scene& s, PassengerAI& p) {
        p.Speed = 6;
        p.Distance = 0;
        // About 0.054 away, roughly half a step of 0.1. The exact comparison below holds if the
        // step is cut short at the point; an overshoot would never meet a Distance of 0.
        p.MoveToPoint_1.items() = addPoints(s, "One", {{0.03f, 0.02f, -0.04f}});
    });
    walker().MoveToward();
    run.frames(1);
    EXPECT_EQ(position(), Vec3(0.03f, 0.02f, -0.04f));
    EXPECT_FALSE(walker().walking()) << "a Distance of 0 is met only by landing on the point";
}

TEST_F(Walker, StepsBySpeedTimesTheGameClocksFrameTime) {
    load(0, [](Scene& s, PassengerAI& p) {
        p.Speed = 3;
        p.MoveToPoint_1.items() = addPoints(s, "One", {{10, 0, 0}});
    });
    run.setFrameTime(0.02f);
    run.clock().setSpeed(0.5f);
    walker().MoveToward();
    run.frames(1);
    // Speed 3 times 0.02 s times clock speed 0.5 gives 0.03; leaving out the clock speed would
    // give 0.06.
    EXPECT_NEAR(position().x, 0.03f, 1e-6f);
}

TEST_F(Walker, StandsStillWhilePausedWithWalkStillOnAndGoesOnAfterwards) {
    load(0, [](Scene& s, PassengerAI& p) {
        p.Speed = 6;
        p.Distance = 0.01f;
        p.MoveToPoint_1.items() = addPoints(s, "One", {{1, 0, 0}});
    });
    walker().MoveToward();
    run.frames(2);
    const Vec3 before = position();
    // Frames go on with zero length, so the walker keeps its state and its animation flag and
    // needs no second MoveToward to continue.
    run.clock().setSpeed(0.0f);
    run.frames(20);
    EXPECT_EQ(position(), before);
    EXPECT_TRUE(anim().getBool("Walk"));
    EXPECT_TRUE(walker().walking());
    run.clock().setSpeed(1.0f);
    EXPECT_GT(framesToArrive(), 0);
    EXPECT_NEAR(position().x, 1.0f, 0.01f);
}

TEST_F(Walker, FacesThePointItMovedTowardsNotTheOneItChoseNext) {
    load(0, [](Scene& s, PassengerAI& p) {
        p.Speed = 6;
        // The first point is 1 away and so passed on the first frame, while the last is 10 away
        // and keeps the walk going. Index and facing therefore point to different places after
        // that frame.
        p.Distance = 2;
        p.MoveToPoint_1.items() = addPoints(s, "One", {{0, 0, 1}, {10, 0, 0}});
    });
    walker().MoveToward();
    run.frames(1);
    ASSERT_EQ(walker().pointIndex(), 1);
    const Vec3 f = run.object("Walker").forward();
    EXPECT_NEAR(f.z, 1.0f, 1e-5f);
    EXPECT_NEAR(f.x, 0.0f, 1e-5f);
    run.frames(1);
    // Now at z 0.1, the walker heads for x 10 and looks very slightly off the axis, which the
    // tolerance allows for.
    EXPECT_NEAR(run.object("Walker").forward().x, 1.0f, 0.02f) << "then turns to the next point";
}

TEST_F(Walker, TheBusNumberIsReadAfreshEveryFrame) {
    load(0, [](Scene& s, PassengerAI& p) {
        p.Speed = 6;
        p.MoveToPoint_1.items() = addPoints(s, "One", {{10, 0, 0}});
        p.MoveToPoint_4.items() = addPoints(s, "Four", {{0, 0, 10}});
    });
    walker().MoveToward();
    run.frames(5);
    // Changed in mid-walk after five steps have brought the walker to x 0.5. The sixth goes almost
    // straight along z, by nearly 0.1, and takes just about 0.005 off x, within the tolerance.
    board->BusNo = 1;
    run.frames(1);
    EXPECT_NEAR(position().x, 0.5f, 0.01f);
    EXPECT_GT(position().z, 0.05f) << "the sixth step heads for bus 1's list";
}

TEST_F(Walker, WalkingAgainWithoutBeingMovedStopsInTheSameFrame) {
    load(0, [](Scene& s, PassengerAI& p) {
        p.Speed = 6;
        p.Distance = 0.05f;
        p.MoveToPoint_1.items() = addPoints(s, "One", {{0.5f, 0, 0}, {1, 0, 0}});
    });
    walker().MoveToward();
    ASSERT_GT(framesToArrive(), 0);
    const int sets = anim().setCount("Walk");
    const Vec3 at = position();
    // The index is not set back to the first point: it still names the last one, which is within
    // Distance, so the new walk ends on its first frame. A restart from index 0 would send the
    // walker back to x 0.5.
    walker().MoveToward();
    run.frames(1);
    EXPECT_FALSE(walker().walking());
    // The count is compared as well as the value, because the flag is off both before and after
    // this frame.
    EXPECT_EQ(anim().setCount("Walk"), sets + 2) << "set and cleared again";
    EXPECT_FALSE(anim().getBool("Walk"));
    EXPECT_LE(glm::distance(position(), at), 0.1f + 1e-5f) << "at most one step";
    EXPECT_EQ(walker().pointIndex(), 1);
}

TEST_F(Walker, WithoutALevelControllerTheWalkIsAReportedContentError) {
    load(0, [](Scene& s, PassengerAI& p) {
        p.MoveToPoint_1.items() = addPoints(s, "One", {{1, 0, 0}});
    });
    run.object("Blackboard").destroy();
    // Gives the destruction a frame to take effect, so that the walk begins with the level
    // controller already gone.
    run.frames(1);
    walker().MoveToward();
    run.frames(3);
    EXPECT_EQ(position(), Vec3(0.0f));
    ASSERT_EQ(run.engine().contentErrors().size(), 1u) << "reported once, not every frame";
    EXPECT_NE(run.engine().contentErrors()[0].find("PassengerAI"), std::string::npos);
}

}  // namespace
}  // namespace busline::test
