#include "autopilot/RoutePlan.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/core/Collider.h"
#include "platform/core/SceneObject.h"

namespace busline::autopilot {

namespace {

struct TagKind {
    std::string_view tag;
    PlaceKind kind;
};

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

// Figures and vehicles that move about are kept clear of by their scripts' names.
struct MovingThing {
    std::string_view script;
    bool walker;
};
constexpr MovingThing kMovingThings[] = {
    {"AI", false}, {"PassengerAI", true}, {"DriverAI", true}};

// A box's sizes are full extents; a sphere's or capsule's radius is size.x.
Obstacle obstacleOf(const SceneObject& o, const Collider& c) {
    Obstacle obstacle{ObjectRef(const_cast<SceneObject*>(&o)), c.center};
    const bool box = c.shapeKind() == ColliderShape::Box;
    obstacle.halfX = box ? 0.5f * c.size.x : c.size.x;
    obstacle.halfZ = box ? 0.5f * c.size.z : c.size.x;
    return obstacle;
}

void collect(const SceneObject& o, RoutePlan& plan) {
    if (!o.activeInHierarchy()) return;
    const Collider* volume = o.get<Collider>();
    if (volume && !o.tag().empty()) {
        if (const std::optional<PlaceKind> kind = placeKindOfTag(o.tag())) {
            RoutePlace place{*kind, o.tag(), ObjectRef(const_cast<SceneObject*>(&o))};
            seePlace(place);
            plan.places.push_back(std::move(place));
        } else if (isHazardTag(o.tag())) {
            plan.obstacles.push_back(obstacleOf(o, *volume));
        }
    }
    if (volume && !placeKindOfTag(o.tag()) && !isHazardTag(o.tag())) {
        for (const MovingThing& thing : kMovingThings)
            if (o.findComponent(thing.script)) {
                plan.obstacles.push_back(obstacleOf(o, *volume));
                plan.obstacles.back().walker = thing.walker;
            }
    }
    for (const auto& child : o.children()) collect(*child, plan);
}

}  // namespace

void seePlace(RoutePlace& place) {
    const SceneObject* o = place.volume.get();
    const Collider* volume = o ? o->get<Collider>() : nullptr;
    if (!volume) return;
    place.centre = o->position() + o->rotation() * volume->center;
    place.facing = flat(o->forward());
    place.halfLength = 0.5f * volume->size.z;
    place.halfWidth = 0.5f * volume->size.x;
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

std::vector<Obstacle> findObstacles(const SceneObject& level) {
    RoutePlan plan;
    collect(level, plan);
    return std::move(plan.obstacles);
}

RoutePlan planRoute(const SceneObject& level, Vec3 start, RouteLine road) {
    RoutePlan plan;
    collect(level, plan);
    if (road.empty()) {
        std::vector<Vec3> points{start};
        for (const RoutePlace& place : plan.places) points.push_back(place.centre);
        // The last place is entered along its own direction and left the same way.
        if (!plan.places.empty())
            points.push_back(plan.places.back().centre + plan.places.back().facing * 30.0f);
        road = RouteLine(points);
    }
    plan.road = std::move(road);
    for (RoutePlace& place : plan.places) place.along = plan.road.project(place.centre);
    std::stable_sort(plan.places.begin(), plan.places.end(),
                     [](const RoutePlace& a, const RoutePlace& b) { return a.along < b.along; });
    return plan;
}

}  // namespace busline::autopilot
