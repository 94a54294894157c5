// The road's centreline: distances, headings, curvature and where a point
// lies on it, including off its ends and on a road that passes near itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "autopilot/RouteLine.h"

namespace busline::autopilot {
namespace {

// 100 m north, then 50 m east (+X), then 100 m back south: a hairpin whose
// legs are 50 m apart.
RouteLine hairpin() {
    return RouteLine({{0, 0, 0}, {0, 0, 100}, {50, 0, 100}, {50, 0, 0}});
}

TEST(RouteLine, MeasuresPointsAndHeadingsAlongItsSegments) {
    const RouteLine road = hairpin();
    EXPECT_FLOAT_EQ(road.length(), 250.0f);
    struct Case {
        float along;
        Vec3 point;
        Vec3 heading;
    };
    const Case cases[] = {
        {0, {0, 0, 0}, {0, 0, 1}},      {40, {0, 0, 40}, {0, 0, 1}},
        {125, {25, 0, 100}, {1, 0, 0}}, {200, {50, 0, 50}, {0, 0, -1}},
        {-10, {0, 0, -10}, {0, 0, 1}},  {260, {50, 0, -10}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(glm::distance(road.pointAt(c.along), c.point), 0.0f, 1e-4f) << c.along;
        EXPECT_NEAR(glm::distance(road.headingAt(c.along), c.heading), 0.0f, 1e-4f) << c.along;
    }
}

TEST(RouteLine, ProjectsNearTheHintSoTheOtherLegIsNotTakenForIt) {
    const RouteLine road = hairpin();
    // Nearer the first leg's start; from a hint on the last leg it stays there.
    EXPECT_NEAR(road.project({20, 0, 10}), 10.0f, 1e-3f);
    EXPECT_NEAR(road.project({20, 0, 10}, 230.0f, 40.0f), 240.0f, 1e-3f);
    EXPECT_NEAR(road.project({0, 0, -5}), -5.0f, 1e-3f) << "before the start";
    EXPECT_NEAR(road.project({50, 0, -8}), 258.0f, 1e-3f) << "past the end";
}

TEST(RouteLine, OffsetIsSignedTowardTheRightOfTheHeading) {
    const RouteLine road = hairpin();
    EXPECT_NEAR(road.offsetAt({2, 0, 30}, 30.0f), 2.0f, 1e-4f) << "+X is right going north";
    EXPECT_NEAR(road.offsetAt({48, 0, 30}, 220.0f), 2.0f, 1e-4f) << "-X is right going south";
}

TEST(RouteLine, CurvatureIsZeroOnStraightsAndTheTurnPerMetreOverACorner) {
    const RouteLine road = hairpin();
    EXPECT_FLOAT_EQ(road.curvatureAt(20.0f, 10.0f), 0.0f);
    // A right angle within a 10 m window: pi/2 over 10 m.
    EXPECT_NEAR(road.curvatureAt(95.0f, 10.0f), float(M_PI / 2) / 10.0f, 1e-4f);
}

// A curve of many short segments, the road the autopilot looks ahead on
// every step: the curvature and a projection within reach read exactly what
// sampling the headings one by one and searching every segment read.
TEST(RouteLine, CurvatureAndProjectionWithinReachMatchASearchOfEverySegment) {
    std::vector<Vec3> points;
    for (int i = 0; i <= 120; ++i) {
        const float a = float(i) * 0.05f;
        points.push_back({40.0f * std::sin(a) + float(i), 0.0f, 40.0f * (1.0f - std::cos(a))});
    }
    const RouteLine road(points);
    for (float d : {-3.0f, 0.0f, 7.3f, 55.5f, 140.0f, road.length() - 2.0f, road.length() + 4.0f}) {
        SCOPED_TRACE(d);
        float turned = 0.0f;
        for (int k = 1; k <= 8; ++k)
            turned += std::acos(std::clamp(
                glm::dot(road.headingAt(d + 0.75f * float(k - 1)), road.headingAt(d + 0.75f * k)),
                -1.0f, 1.0f));
        EXPECT_EQ(road.curvatureAt(d, 6.0f), turned / 6.0f);
        const Vec3 off = road.pointAt(d) + Vec3{3.0f, 0.0f, -2.0f};
        const float whole = road.project(off);
        EXPECT_EQ(road.project(off, whole, 30.0f), whole) << "the nearest lies within reach";
    }
}

TEST(RouteLine, CoincidentPointsAreMergedAndTooFewPointsMakeNoRoad) {
    const RouteLine road({{0, 0, 0}, {0, 0, 0}, {0, 0, 10}});
    EXPECT_EQ(road.points().size(), 2u);
    EXPECT_FLOAT_EQ(road.length(), 10.0f);
    const RouteLine none({{3, 0, 3}});
    EXPECT_TRUE(none.empty());
    EXPECT_FLOAT_EQ(none.length(), 0.0f);
    EXPECT_EQ(none.pointAt(5.0f), Vec3(3, 0, 3));
}

}  // namespace
}  // namespace busline::autopilot
