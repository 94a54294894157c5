// The aeroplane flies toward its point at its speed, never past it, facing
// it with the world's up kept up, and hides its model within the arrival
// radius.
#include <gtest/gtest.h>

#include "bus_events/AeroplaneAI.h"
#include "bus_events/BusEventScripts.h"
#include "harness/HeadlessRunner.h"

namespace busline::test {
namespace {

// Each test calls load to build a scene with a target point, a flier and the flier's child model,
// then starts the flight with MoveToward and steps frames.
struct Aeroplane : ::testing::Test {
    HeadlessRunner run{registerBusEventScripts};
    // Null until load runs, and looked up again on every load because the scene and its components
    // are built anew.
    AeroplaneAI* plane = nullptr;

    void load(Vec3 start, Vec3 target, float speed, float radius) {
        run.loadScene("Airport", [&](Scene& s) {
            SceneObject& point = s.createObject("Point");
            point.setPosition(target);
            SceneObject& flier = s.createObject("Plane");
            flier.setPosition(start);
            SceneObject& model = flier.createChild("Model");
            auto& ai = flier.add<AeroplaneAI>();
            ai.MoveToPoint = ObjectRef(&point);
            ai.Aeroplane = ObjectRef(&model);
            ai.Speed = speed;
            ai.BusDistance = radius;
        });
        plane = &run.component<AeroplaneAI>("Plane");
    }
    Vec3 position() const { return run.object("Plane").position(); }
    // Reads the child's own flag, so the model can be hidden while the flier itself stays active.
    bool hidden() const { return !run.object("Plane/Model").activeSelf(); }
};

TEST_F(Aeroplane, WaitsUntilStarted) {
    load({0, 10, 0}, {0, 10, 100}, 50, 1);
    run.seconds(2.0);
    EXPECT_EQ(position(), Vec3(0, 10, 0));
    EXPECT_FALSE(plane->MoveTo);
    plane->MoveToward();
    EXPECT_TRUE(plane->MoveTo);
    run.frames(1);
    EXPECT_GT(position().z, 0.0f);
}

TEST_F(Aeroplane, FliesItsSpeedEachFrameFacingTheTarget) {
    load({0, 0, 0}, {30, 40, 0}, 6, 1);  // 50 units away
    plane->MoveToward();
    run.frames(30);  // 0.5 s at 60 frames a second: 3 units
    const Vec3 p = position();
    EXPECT_NEAR(glm::length(p), 3.0f, 1e-4f);
    EXPECT_NEAR(p.x / p.y, 30.0f / 40.0f, 1e-4f) << "straight toward the target";
    const SceneObject& o = run.object("Plane");
    // The heading is compared with the direction from where the plane is now, not from its start;
    // a dot product of 1 between unit vectors means they point the same way.
    EXPECT_NEAR(glm::dot(o.forward(), glm::normalize(Vec3(30, 40, 0) - p)), 1.0f, 1e-5f);
    EXPECT_NEAR(o.right().y, 0.0f, 1e-5f) << "no roll: the world's up stays up";
    EXPECT_GT(o.up().y, 0.0f);
    EXPECT_FALSE(hidden());
}

// The target stays 10 units away because the speed is 0. A radius of 5 leaves the model shown, 12
// hides it, and exactly 10 hides it too, so the limit itself counts as arrived.
TEST_F(Aeroplane, WithSpeedZeroStaysAndHidesOnlyWithinTheRadius) {
    struct Case {
        float radius;
        bool hidden;
    };
    for (const Case c : {Case{5.0f, false}, Case{10.0f, true}, Case{12.0f, true}}) {
        SCOPED_TRACE(c.radius);
        load({0, 0, 0}, {0, 0, 10}, 0, c.radius);
        plane->MoveToward();
        run.frames(20);
        EXPECT_EQ(position(), Vec3(0, 0, 0));
        EXPECT_EQ(hidden(), c.hidden);
    }
}

// With a radius of 0 the model hides only at a distance of exactly zero, so the plane must land on
// the point itself, and the distance must be tested after the move in that frame.
TEST_F(Aeroplane, ATargetCloserThanOneStepIsReachedExactlyAndHiddenInTheSameFrame) {
    load({1.25f, 2.5f, -3.75f}, {1.5f, 2.5f, -3.0f}, 100, 0);  // step 1.67, distance 0.79
    plane->MoveToward();
    run.frames(1);
    EXPECT_EQ(position(), Vec3(1.5f, 2.5f, -3.0f));
    EXPECT_TRUE(hidden());
}

// A step is 7/60, about 0.117 units, which does not divide 10 evenly. The target is reached on the
// 86th frame with a shortened step, and the remaining frames check that the plane stays there.
TEST_F(Aeroplane, NeverOvershootsOnTheWay) {
    load({0, 0, 0}, {0, 0, 10}, 7, 0);
    plane->MoveToward();
    float last = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        run.frames(1);
        ASSERT_LE(position().z, 10.0f);
        ASSERT_GE(position().z, last);
        last = position().z;
    }
    EXPECT_EQ(position(), Vec3(0, 0, 10));
    EXPECT_TRUE(hidden());
    EXPECT_TRUE(plane->MoveTo) << "the flight flag is never cleared";
}

TEST_F(Aeroplane, StopsWhenItHidesItself) {
    load({0, 0, 0}, {0, 0, 100}, 60, 95);
    // The object to hide is now the one that carries the script, so hiding it also ends its
    // updates. At one unit a frame it comes within 95 units of the target at about z = 5, and the
    // second run must not move it.
    plane->Aeroplane = ObjectRef(&run.object("Plane"));
    plane->MoveToward();
    run.seconds(1.0);
    EXPECT_FALSE(run.object("Plane").activeSelf());
    const Vec3 stopped = position();
    EXPECT_GE(stopped.z, 5.0f);
    run.seconds(1.0);
    EXPECT_EQ(position(), stopped);
}

}  // namespace
}  // namespace busline::test
