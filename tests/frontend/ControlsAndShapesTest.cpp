// The pure parts of the window: the steering the on-screen controls read
// from the mouse, where a widget lands on a window of another shape, and the
// unit meshes every look is drawn from.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/DrivingControls.h"
#include "frontend/ScreenLayout.h"
#include "frontend/ShapeMesh.h"

namespace busline::frontend {
namespace {

TEST(Steering, TiltHasANeutralZoneAndReachesFullLockAtTheEdges) {
    const struct {
        float x, steer;
    } cases[] = {{640, 0}, {660, 0}, {600, 0}, {0, -1}, {1280, 1}, {-50, -1}, {2000, 1}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(tiltSteer(c.x, 1280), c.steer) << c.x;
    EXPECT_GT(tiltSteer(900, 1280), 0.0f);
    EXPECT_LT(tiltSteer(900, 1280), 1.0f) << "in between, in between";
    EXPECT_EQ(tiltSteer(100, 0), 0.0f) << "no window, no tilt";
}

TEST(Steering, TheWheelTurnsTheShortWayRoundAndStopsAtFullLock) {
    EXPECT_FLOAT_EQ(wheelSteer(0.0f, kWheelLock * 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(wheelSteer(0.0f, -kWheelLock * 1.3f), -1.0f) << "turned past the lock";
    // From just left of the wheel's bottom to just right of it is a small turn.
    EXPECT_NEAR(wheelSteer(3.1f, -3.1f), (6.2831853f - 6.2f) / kWheelLock, 1e-4f);
}

TEST(Steering, TheStickFollowsTheDragAndClamps) {
    EXPECT_FLOAT_EQ(stickSteer(50, 100), 0.5f);
    EXPECT_FLOAT_EQ(stickSteer(-300, 100), -1.0f);
    EXPECT_EQ(stickSteer(10, 0), 0.0f);
}

TEST(Layout, AWideWindowKeepsCornersPinnedAndSizesUnstretched) {
    const ScreenLayout wide(2560, 720);  // twice as wide: scale is set by the height
    EXPECT_FLOAT_EQ(wide.scale(), 1.0f);
    WidgetView pause;
    pause.x = 1280 - 16 - 84, pause.y = 16, pause.width = 84, pause.height = 84;
    pause.anchorX = 1, pause.anchorY = 0;
    const PixelRect r = wide.place(pause);
    EXPECT_FLOAT_EQ(r.x, 2560 - 16 - 84) << "still 16 pixels from the right edge";
    EXPECT_FLOAT_EQ(r.width, 84);
    const ScreenLayout small(640, 360);
    const PixelRect s = small.place(pause);
    EXPECT_FLOAT_EQ(s.width, 42);
    EXPECT_FLOAT_EQ(s.x, 640 - 8 - 42);
}

TEST(Shapes, EveryUnitMeshIsClosedWithFacesPointingOutwards) {
    for (VisualShape shape :
         {VisualShape::Box, VisualShape::Cylinder, VisualShape::Sphere, VisualShape::Cone}) {
        const std::vector<MeshVertex> mesh = unitMesh(shape);
        ASSERT_FALSE(mesh.empty());
        ASSERT_EQ(mesh.size() % 3, 0u);
        // A closed surface: the normals, weighted by area, cancel out; and
        // each face points away from the centre.
        Vec3 sum{0.0f};
        for (size_t i = 0; i < mesh.size(); i += 3) {
            const Vec3 a = mesh[i].position, b = mesh[i + 1].position, c = mesh[i + 2].position;
            const Vec3 n = glm::cross(b - a, c - a);
            sum += n;
            EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f), 0.0f) << int(shape);
            for (int k = 0; k < 3; ++k) {
                EXPECT_LE(std::abs(mesh[i + k].position.y), 0.5f + 1e-5f);
                EXPECT_NEAR(glm::length(mesh[i + k].normal), 1.0f, 1e-4f);
            }
        }
        EXPECT_NEAR(glm::length(sum), 0.0f, 1e-3f) << int(shape);
    }
    const std::vector<MeshVertex> plane = unitMesh(VisualShape::Plane);
    ASSERT_EQ(plane.size(), 6u);
    for (const MeshVertex& v : plane) EXPECT_EQ(v.normal, Vec3(0, 1, 0)) << "faces up";
}

}  // namespace
}  // namespace busline::frontend
