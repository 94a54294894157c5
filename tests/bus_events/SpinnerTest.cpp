// The spinner turns its object about one of its own axes by a fixed angle
// every frame: X wins over Y, Y over Z, and the speed is per frame.
#include <gtest/gtest.h>

#include "bus_events/BusEventScripts.h"
#include "bus_events/RotateCheckpoint.h"
#include "harness/HeadlessRunner.h"

namespace busline::test {
namespace {

// Loads one wheel with chosen axis flags, runs frames and compares the turn it made with an
// expected axis and angle. The turn is measured between two readings of the local rotation, so
// each check starts from wherever the wheel stands and several can follow one another in a test.
struct Spinner : ::testing::Test {
    HeadlessRunner run{registerBusEventScripts};
    RotateCheckpoint* spinner = nullptr;

    void load(bool x, bool y, bool z) {
        run.loadScene("Spin", [&](Scene& s) {
            auto& r = s.createObject("Wheel").add<RotateCheckpoint>();
            r.rotateX = x;
            r.rotateY = y;
            r.rotateZ = z;
        });
        spinner = &run.component<RotateCheckpoint>("Wheel");
    }
    // The turn made by the frames `step` runs, as an angle about an axis.
    Quat turnDuring(const std::function<void()>& step) {
        const Quat before = run.object("Wheel").localRotation();
        step();
        // Removing the earlier rotation from the left gives the turn in the wheel's own axes, not
        // its parent's.
        return glm::inverse(before) * run.object("Wheel").localRotation();
    }
};

void expectTurn(Quat turn, Vec3 axis, float degrees) {
    const Quat expected = glm::angleAxis(glm::radians(degrees), axis);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped; a result near 1 means equal turns.
    EXPECT_NEAR(std::abs(glm::dot(turn, expected)), 1.0f, 1e-5f)
        << "turned " << glm::degrees(glm::angle(turn)) << " degrees about (" << glm::axis(turn).x
        << ", " << glm::axis(turn).y << ", " << glm::axis(turn).z << ")";
}

TEST_F(Spinner, TurnsAboutTheFirstAxisSetOnly) {
    struct Case {
        bool x, y, z;
        Vec3 axis;
        float degreesPerFrame;
    };
    // With no axis set the turn must be zero, so the axis given in the last case does not matter.
    const Case cases[] = {
        {true, false, true, {1, 0, 0}, 2},   {false, true, true, {0, 1, 0}, 2},
        {false, false, true, {0, 0, 1}, 2},  {true, true, true, {1, 0, 0}, 2},
        {false, false, false, {1, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "x " << c.x << " y " << c.y << " z " << c.z);
        load(c.x, c.y, c.z);
        expectTurn(turnDuring([&] { run.frames(10); }), c.axis, 10 * c.degreesPerFrame);
    }
}

TEST_F(Spinner, TurnsByItsSpeedEveryFrameWhateverTheFrameTime) {
    load(true, false, true);
    // The angles below rest on this default of 2 degrees a frame.
    ASSERT_EQ(spinner->rotateSpeed, 2.0f);
    run.setFrameTime(1.0f / 60.0f);
    // One second is 60 frames here, giving 120 degrees, and 30 frames below, giving 60.
    expectTurn(turnDuring([&] { run.seconds(1.0); }), {1, 0, 0}, 120);
    run.setFrameTime(1.0f / 30.0f);
    expectTurn(turnDuring([&] { run.seconds(1.0); }), {1, 0, 0}, 60);
    spinner->rotateSpeed = 5.0f;
    expectTurn(turnDuring([&] { run.frames(3); }), {1, 0, 0}, 15);
}

TEST_F(Spinner, StandsStillWhileDisabled) {
    load(false, true, false);
    spinner->setEnabled(false);
    expectTurn(turnDuring([&] { run.frames(20); }), {0, 1, 0}, 0);
    spinner->setEnabled(true);
    // Twenty frames give 40 degrees, so the frames missed while disabled are not made up.
    expectTurn(turnDuring([&] { run.frames(20); }), {0, 1, 0}, 40);
}

}  // namespace
}  // namespace busline::test
