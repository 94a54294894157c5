/*
 * Sorts the marks of a frame view into places the bus must reach and obstacles it must avoid, and
 * lays the places out along a road. Tag tables decide what a mark is, and collect applies them for
 * both planRoute and findObstacles. planRoute then draws a road if it was given none, projects
 * each place onto it and sorts by that distance. The tables also supply the sets of tags and
 * scripts to look for, so recognition and lookup stay in step.
 */
#include "autopilot/RoutePlan.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace busline::autopilot {

namespace {

struct TagKind {
    std::string_view tag;
    PlaceKind kind;
};

// Tags are matched whole, so "Stay" does not catch "StayTwo" and each variant needs its own row.
constexpr TagKind kPlaceTags[] = {
    {"DriverPick", PlaceKind::DriverPick},
    {"Stay", PlaceKind::Stop},
    {"StayTwo", PlaceKind::Stop},
    {"StayTwoOne", PlaceKind::Stop},
    {"StayThree", PlaceKind::Stop},
    {"StayFour", PlaceKind::Stop},
    {"StayFive", PlaceKind::Stop},
    {"StaySix", PlaceKind::Stop},
    {"StaySeven", PlaceKind::Stop},
    {"StayEight", PlaceKind::Stop},
    {"StayNine", PlaceKind::Stop},
    {"StayTen", PlaceKind::Stop},
    {"StayEleven", PlaceKind::Stop},
    {"StayTwelve", PlaceKind::Stop},
    {"StayThirteen", PlaceKind::Stop},
    {"StayFourteen", PlaceKind::Stop},
    {"Finish", PlaceKind::Station},
    {"L1Finish", PlaceKind::Station},
    {"FinishPark", PlaceKind::Park},
    {"Wash_Point", PlaceKind::Through},
    {"Garage_Point", PlaceKind::Through},
    {"Pick_Passengers", PlaceKind::Through},
    {"Drop_Passengers", PlaceKind::Through},
    {"FinishStunt", PlaceKind::Through},
};

// Touching any of these fails the level or wears the bus down.
constexpr std::string_view kHazardTags[] = {"Crash", "Water", "FAIL", "Human", "B"};

// Figures and vehicles that move about, told apart by the scripts that move
// them; passengers and the driver walk up to the bus.
constexpr std::string_view kMovingThings[] = {"AI", "PassengerAI", "DriverAI"};
// RoadAhead leaves walkers out when it chooses a lane, but its speed limit still counts them, so
// the bus waits for them.
constexpr std::string_view kWalkers[] = {"PassengerAI", "DriverAI"};

// A box's sizes are full extents; a sphere's or capsule's radius is size.x.
Obstacle obstacleOf(const MarkView& m) {
    Obstacle obstacle{m.id, m.center};
    // A box of size 2 by 4 gives halves 1 and 2, while a radius of 0.5 is already a half and
    // serves both ways. The centre stays in object space because RoadAhead applies the mark's
    // current pose at each look.
    obstacle.halfX = m.box ? 0.5f * m.size.x : m.size.x;
    obstacle.halfZ = m.box ? 0.5f * m.size.z : m.size.x;
    obstacle.walker =
        std::find(std::begin(kWalkers), std::end(kWalkers), m.script) != std::end(kWalkers);
    return obstacle;
}

void collect(const FrameView& view, RoutePlan& plan) {
    for (const MarkView& m : view.marks) {
        if (!m.hasVolume) continue;
        // The place test comes first, so a mark with a place tag never becomes an obstacle, even
        // if it carries a script. Marks with neither a known tag nor a script are dropped.
        if (const std::optional<PlaceKind> kind = placeKindOfTag(m.tag)) {
            RoutePlace place{*kind, m.tag, m.id};
            // Fills in all but the distance along the road, which stays 0 until planRoute has a
            // road to project onto.
            seePlace(place, m);
            plan.places.push_back(std::move(place));
        } else if (isHazardTag(m.tag) || !m.script.empty()) {
            plan.obstacles.push_back(obstacleOf(m));
        }
    }
}

}  // namespace

void seePlace(RoutePlace& place, const MarkView& m) {
    place.centre = m.position + m.rotation * m.center;
    place.facing = flat(m.rotation * kForward);
    place.halfLength = 0.5f * m.size.z;
    place.halfWidth = 0.5f * m.size.x;
}

std::set<std::string, std::less<>> markedTags() {
    std::set<std::string, std::less<>> tags;
    for (const TagKind& row : kPlaceTags) tags.emplace(row.tag);
    for (std::string_view tag : kHazardTags) tags.emplace(tag);
    return tags;
}

std::set<std::string, std::less<>> markedThings() {
    return {std::begin(kMovingThings), std::end(kMovingThings)};
}

// The pointer leads into the view's own marks, so it must not be kept past a change to them.
const MarkView* markOf(const FrameView& view, std::uint64_t id) {
    for (const MarkView& m : view.marks)
        if (m.id == id) return &m;
    return nullptr;
}

std::optional<PlaceKind> placeKindOfTag(const std::string& tag) {
    for (const TagKind& row : kPlaceTags)
        if (row.tag == tag) return row.kind;
    return std::nullopt;
}

bool isHazardTag(const std::string& tag) {
    return std::find(std::begin(kHazardTags), std::end(kHazardTags), tag) != std::end(kHazardTags);
}

const char* placeKindName(PlaceKind kind) {
    switch (kind) {
        case PlaceKind::DriverPick:
            return "the driver's pick-up";
        case PlaceKind::Stop:
            return "the stop";
        case PlaceKind::Station:
            return "the station";
        case PlaceKind::Park:
            return "the parking bay";
        case PlaceKind::Through:
            return "the gate";
    }
    return "a place";
}

std::vector<Obstacle> findObstacles(const FrameView& view) {
    RoutePlan plan;
    collect(view, plan);
    return std::move(plan.obstacles);
}

RoutePlan planRoute(const FrameView& view, Vec3 start, RouteLine road) {
    RoutePlan plan;
    collect(view, plan);
    // With no places either, the points hold just the start, the road stays empty and there is
    // nothing to project.
    if (road.empty()) {
        std::vector<Vec3> points{start};
        for (const RoutePlace& place : plan.places) points.push_back(place.centre);
        // The last place is entered along its own direction and left the same way.
        if (!plan.places.empty())
            points.push_back(plan.places.back().centre + plan.places.back().facing * 30.0f);
        road = RouteLine(points);
    }
    plan.road = std::move(road);
    // Searches the whole line, since no earlier position is known to serve as a hint.
    for (RoutePlace& place : plan.places) place.along = plan.road.project(place.centre);
    // The sort is stable, so places at the same distance keep the order in which the view lists
    // them.
    std::stable_sort(plan.places.begin(), plan.places.end(),
                     [](const RoutePlace& a, const RoutePlace& b) { return a.along < b.along; });
    return plan;
}

}  // namespace busline::autopilot
