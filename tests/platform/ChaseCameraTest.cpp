// The chase camera: behind and above the bus, looking at it; the orbit
// offsets swing it round (the stop view at yaw -100, pitch -10) smoothly in
// game time; following() finds the camera that follows a bus.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/ChaseCamera.h"
#include "harness/HeadlessRunner.h"

namespace busline {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The bus stands off the origin and is turned 30 degrees, so an offset worked out in world axes
// would not pass for one in the bus's own axes.
void cameraScene(Scene& s) {
    SceneObject& bus = s.createObject("Bus");
    bus.setPosition({20, 0, -7});
    bus.setRotation(eulerDegrees({0, 30, 0}));
    // No camera follows this bus until a test adds one, which gives following() a bus without a
    // match.
    s.createObject("OtherBus").setPosition({-50, 0, 0});
    ChaseCamera& cam = s.createObject("Camera").add<ChaseCamera>();
    cam.target = ObjectRef(&bus);
}

struct Chase : ::testing::Test {
    HeadlessRunner run;
    Chase() {
        // The frame time is set before the load because loading already runs one frame, and that
        // frame is enough to place the camera.
        run.setFrameTime(kFrame);
        run.loadScene("S", cameraScene);
    }
    ChaseCamera& camera() { return run.component<ChaseCamera>("Camera"); }
    SceneObject& bus() { return run.object("Bus"); }
    // The camera's place seen from the bus, in the bus's own axes.
    Vec3 offsetInBusAxes() {
        const Vec3 d = run.object("Camera").position() - bus().position();
        // Projecting on the bus's axes makes x its right, y its up and z its forward, so a place
        // behind the bus has a negative z.
        return {glm::dot(d, bus().right()), glm::dot(d, bus().up()), glm::dot(d, bus().forward())};
    }
    void expectLookingAtTheBus() {
        const SceneObject& cam = run.object("Camera");
        const Vec3 toBus = glm::normalize(bus().position() - cam.position());
        // The dot product of two unit vectors is the cosine of the angle between them; within 1e-4
        // of 1 means less than about 0.8 degrees off.
        EXPECT_NEAR(glm::dot(cam.forward(), toBus), 1.0f, 1e-4f);
    }
};

TEST_F(Chase, WithNoOffsetsItSitsBehindAndAboveTheBus) {
    const Vec3 o = offsetInBusAxes();
    EXPECT_NEAR(o.x, 0.0f, 1e-3f);
    EXPECT_NEAR(o.y, camera().height, 1e-3f);
    EXPECT_NEAR(o.z, -camera().distance, 1e-3f);
    expectLookingAtTheBus();
}

TEST_F(Chase, StopViewSwingsItToTheBusesDoorSide) {
    camera().setOrbitOffsets(-100.0f, -10.0f);
    run.seconds(3.0);
    // A point straight behind, swung by 100 degrees, lands at about 0.98 of the distance to the
    // left and 0.17 of it ahead. The bounds of 0.9 and 0.25 leave room for the pitch.
    const Vec3 o = offsetInBusAxes();
    EXPECT_LT(o.x, -0.9f * camera().distance) << "beside the bus, on its left, the door side";
    EXPECT_GT(o.z, 0.0f) << "a little ahead of it";
    EXPECT_LT(std::abs(o.z), 0.25f * camera().distance);
    EXPECT_LT(o.y, camera().height) << "lowered by the pitch";
    expectLookingAtTheBus();
    camera().setOrbitOffsets(0.0f, 0.0f);
    run.seconds(3.0);
    EXPECT_NEAR(offsetInBusAxes().x, 0.0f, 0.01f);
    EXPECT_NEAR(offsetInBusAxes().z, -camera().distance, 0.01f);
}

TEST_F(Chase, TheSwingIsSmoothAndWaitsForTheGameClock) {
    camera().setOrbitOffsets(-100.0f, -10.0f);
    // The new offsets are already set when the clock stops, so the swing has somewhere to go and
    // must still wait.
    run.clock().setSpeed(0.0f);
    run.frames(30);
    EXPECT_NEAR(offsetInBusAxes().x, 0.0f, 1e-3f) << "a paused game holds the view";
    run.clock().setSpeed(1.0f);
    run.frames(1);
    const float firstFrame = offsetInBusAxes().x;
    EXPECT_LT(firstFrame, 0.0f) << "setting out toward the door side";
    EXPECT_GT(firstFrame, -0.2f * camera().distance) << "no jump";
}

TEST_F(Chase, ItFollowsTheBusAsItTurns) {
    bus().setRotation(eulerDegrees({0, -70, 0}));
    bus().setPosition({0, 0, 40});
    run.seconds(3.0);
    const Vec3 o = offsetInBusAxes();
    EXPECT_NEAR(o.x, 0.0f, 0.01f);
    EXPECT_NEAR(o.z, -camera().distance, 0.01f);
}

TEST_F(Chase, FollowingFindsTheCameraOfThatBusElseAnyLiveOne) {
    EXPECT_EQ(ChaseCamera::following(bus()), &camera());
    EXPECT_EQ(ChaseCamera::following(run.object("OtherBus")), &camera())
        << "no camera follows it: the first live one";
    ChaseCamera& second = run.object("OtherBus").add<ChaseCamera>();
    second.target = ObjectRef(&run.object("OtherBus"));
    EXPECT_EQ(ChaseCamera::following(run.object("OtherBus")), &second);
    // An inactive object takes its camera out of the search, and the fallback then returns a
    // camera that follows another bus.
    run.object("Camera").setActive(false);
    EXPECT_EQ(ChaseCamera::following(bus()), &second);
    second.setEnabled(false);
    EXPECT_EQ(ChaseCamera::following(bus()), nullptr);
}

TEST_F(Chase, CameraWithoutATargetReportsOnce) {
    camera().target = nullptr;
    // Ten frames bring a single error, and the camera is disabled afterwards.
    run.frames(10);
    EXPECT_EQ(run.engine().contentErrors().size(), 1u);
    EXPECT_FALSE(camera().enabled());
}

}  // namespace
}  // namespace busline
