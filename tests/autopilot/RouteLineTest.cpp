// The road's centreline: distances, headings, curvature and where a point
// lies on it, including off its ends and on a road that passes near itself.
#include <gtest/gtest.h>

#include <cmath>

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
