// The route every level is built along and the autopilot follows.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "world/Road.h"

namespace busline::world {
namespace {

constexpr float kPi = 3.14159265f;

void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// 100 m north, a right-hand quarter circle of 30 m, 50 m east.
Road bend() {
    return Road::fromPieces({0, 0, 0}, 0.0f,
                            {{RoadPiece::Kind::Straight, 100.0f, 0, 0},
                             {RoadPiece::Kind::Arc, 0, 90.0f, 30.0f},
                             {RoadPiece::Kind::Straight, 50.0f, 0, 0}});
}

TEST(RoadTest, PiecesLayTheRouteEndToEnd) {
    const Road road = bend();
    const float arc = 30.0f * kPi / 2;
    EXPECT_NEAR(road.length(), 150.0f + arc, 0.05f);
    expectNear(road.pointAt(100.0f), {0, 0, 100}, 1e-3f);
    EXPECT_NEAR(road.headingAt(50.0f), 0.0f, 1e-3f);
    // A right turn from north ends facing east (+X), the centre of the arc at (30, 100).
    expectNear(road.pointAt(100.0f + arc), {30, 0, 130}, 0.05f);
    EXPECT_NEAR(road.headingAt(100.0f + arc + 1.0f), 90.0f, 0.01f);
    expectNear(road.pointAt(road.length()), {80, 0, 130}, 0.05f);
}

TEST(RoadTest, QueriesAreClampedToTheRoad) {
    const Road road = bend();
    expectNear(road.pointAt(-10.0f), {0, 0, 0}, 1e-4f);
    expectNear(road.pointAt(road.length() + 10.0f), road.pointAt(road.length()), 1e-4f);
    EXPECT_NEAR(road.headingAt(road.length() + 10.0f), 90.0f, 0.01f);
}

TEST(RoadTest, RightIsUpCrossForward) {
    const Road road = bend();
    expectNear(road.rightAt(10.0f), {1, 0, 0}, 1e-4f);
    expectNear(road.pointBeside(10.0f, -2.0f), {-2, 0, 10}, 1e-4f);
    expectNear(road.rightAt(road.length() - 1.0f), {0, 0, -1}, 1e-4f);
}

TEST(RoadTest, NearestFindsDistanceAndSideOfAPoint) {
    const Road road = bend();
    struct Case {
        Vec3 point;
        float distance, across;
    };
    const float arc = 30.0f * kPi / 2;
    const Case cases[] = {
        {{3, 0, 40}, 40.0f, 3.0f},
        {{-4, 0, 90}, 90.0f, -4.0f},
        {{60, 0, 134}, 100.0f + arc + 30.0f, -4.0f},  // facing east, north is on the left
        {{60, 0, 126}, 100.0f + arc + 30.0f, 4.0f},
    };
    for (const Case& c : cases) {
        const Road::Nearest n = road.nearest(c.point);
        EXPECT_NEAR(n.distance, c.distance, 0.05f) << c.point.x << ", " << c.point.z;
        EXPECT_NEAR(n.across, c.across, 0.05f) << c.point.x << ", " << c.point.z;
    }
}

TEST(RoadTest, SmoothRoadPassesThroughItsPoints) {
    const std::vector<Vec3> points{{0, 0, 0}, {0, 0, 60}, {40, 0, 100}, {100, 0, 100}};
    const Road road = Road::throughPoints(points);
    for (const Vec3& p : points) EXPECT_NEAR(std::abs(road.nearest(p).across), 0.0f, 1e-3f);
    expectNear(road.pointAt(0.0f), points.front(), 1e-4f);
    expectNear(road.pointAt(road.length()), points.back(), 1e-4f);
    EXPECT_GT(road.length(), 60.0f + std::sqrt(40.0f * 40 + 40 * 40) + 60.0f - 1.0f);
}

// The nearest point found through the grid is the one a look at every
// segment finds, near the road, far from it, past its ends and on its long
// straights, where one segment crosses many cells.
TEST(RoadTest, NearestLooksOnlyNearbyYetFindsWhatAFullSearchFinds) {
    const Road road = Road::fromPieces({0, 0, 0}, 0.0f,
                                       {{RoadPiece::Kind::Straight, 900.0f, 0, 0},
                                        {RoadPiece::Kind::Arc, 0, 135.0f, 40.0f},
                                        {RoadPiece::Kind::Straight, 300.0f, 0, 0},
                                        {RoadPiece::Kind::Arc, 0, -200.0f, 25.0f},
                                        {RoadPiece::Kind::Straight, 500.0f, 0, 0}});
    const std::vector<Vec3>& s = road.samples();
    const std::vector<float>& d = road.sampleDistances();
    const auto fullSearch = [&](Vec3 p) {
        float best = -1.0f, along = 0.0f;
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            const Vec3 ab = s[i + 1] - s[i];
            const float t = std::clamp(glm::dot(p - s[i], ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            const Vec3 q = s[i] + ab * t;
            const float squared = glm::dot(p - q, p - q);
            if (best < 0.0f || squared < best) {
                best = squared;
                along = d[i] + (d[i + 1] - d[i]) * t;
            }
        }
        return along;
    };
    for (int x = -1500; x <= 1500; x += 37)
        for (int z = -700; z <= 1900; z += 41) {
            const Vec3 p{float(x), 0.0f, float(z)};
            EXPECT_NEAR(road.nearest(p).distance, fullSearch(p), 1e-2f) << x << ", " << z;
        }
}

TEST(RoadTest, StretchesSplitOnlyWhereTheRoadBends) {
    const Road road = bend();
    const auto stretches = road.stretches(3.0f);
    ASSERT_GE(stretches.size(), 3u);
    EXPECT_NEAR(stretches.front().first, 0.0f, 1e-4f);
    // The first stretch ends within one sample of the arc, where the bend passes 3 degrees.
    EXPECT_NEAR(stretches.front().second, 101.0f, 1.01f);
    EXPECT_NEAR(stretches.back().second, road.length(), 1e-3f);
    for (size_t i = 1; i < stretches.size(); ++i)
        EXPECT_FLOAT_EQ(stretches[i].first, stretches[i - 1].second);
}

}  // namespace
}  // namespace busline::world
