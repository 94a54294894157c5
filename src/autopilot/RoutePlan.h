// What the autopilot knows of a level before it drives: the road's centreline
// and the places along it the level asks the bus to reach, in the order of
// the road, and the things it must keep clear of. All of it is what a player
// sees on screen: the road, the stops' markings, the station, the bay, the
// pedestrians and the traffic.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "autopilot/RouteLine.h"
#include "platform/view/FrameView.h"

namespace busline::autopilot {

// What a place asks of the driver.
enum class PlaceKind {
    DriverPick,  // stop inside and wait for the driver to board
    Stop,        // enter aligned at walking pace; the stop holds the bus
    Station,     // the end of the route: enter aligned, the level completes
    Park,        // stop inside the bay and stand until the gauge fills
    Through,     // drive through (the wash, the garage, an event gate)
};

// The kind of place a volume's tag marks; none for tags the route does not ask for.
std::optional<PlaceKind> placeKindOfTag(const std::string& tag);
// Whether a volume of this tag ends or harms the run when the bus touches it.
bool isHazardTag(const std::string& tag);
const char* placeKindName(PlaceKind kind);
// What the autopilot looks for on screen: the places' and hazards' tags,
// and the scripts that make a figure or a vehicle.
std::set<std::string, std::less<>> markedTags();
std::set<std::string, std::less<>> markedThings();
// The mark of `id` in the view; nullptr once it is gone from the screen.
const MarkView* markOf(const FrameView& view, std::uint64_t id);

struct RoutePlace {
    PlaceKind kind;
    std::string tag;
    std::uint64_t mark = 0;  // its volume's mark in the frame view
    Vec3 centre{0.0f};
    Vec3 facing{0.0f, 0.0f, 1.0f};  // the direction the bus must face, in the ground plane
    float halfLength = 0.0f;        // of the volume along `facing`
    float halfWidth = 0.0f;
    float along = 0.0f;  // distance of the centre on the road
};

// Reads the place's centre, direction and size off its mark as it stands now.
void seePlace(RoutePlace& place, const MarkView& mark);

// A thing on or near the road to keep clear of: a hazard volume, a figure, a vehicle.
struct Obstacle {
    std::uint64_t mark = 0;
    Vec3 centre{0.0f};  // of its volume, in the object's space
    // Half its footprint across the object's right (x) and along its forward (z).
    float halfX = 0.0f;
    float halfZ = 0.0f;
    bool walker = false;  // a passenger or the driver, who walk up to the bus
};

struct RoutePlan {
    RouteLine road;
    std::vector<RoutePlace> places;  // in road order
    std::vector<Obstacle> obstacles;
};

// Reads the places and obstacles the view shows. When `road` is empty the
// centreline is drawn from `start` through the places in the order they
// stand in the level.
RoutePlan planRoute(const FrameView& view, Vec3 start, RouteLine road);
// The hazards, figures and vehicles the view shows now: they come and go.
std::vector<Obstacle> findObstacles(const FrameView& view);

}  // namespace busline::autopilot
