// Everything of a level that is seen or driven on but plays no part in the
// scripts: the road surface with its markings, pavements and kerbs, the
// ground, the walls at the world's edge, buildings, trees and lamps, and the
// looks of the places (shelters, the station building, the wash hall...).
// Built from the description alone, deterministically: the pseudo-random
// plots are drawn from a generator seeded with the level number.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "world/LevelDescription.h"

namespace busline::world {

struct ScenePiece {
    std::string group;  // the group it is listed under ("Road", "Buildings", ...)
    std::string name;
    std::string shape = "Box";  // a Visual shape
    Vec3 position{0.0f};        // the shape's centre in the world
    float yaw = 0.0f;           // degrees about up
    Vec3 size{1.0f};            // full extents
    Color colour;
    std::string texture;
    bool solid = false;  // a static Collider of the same box stops the bus
    bool emissive = false;
    bool blocksRoad = false;  // a building or prop: must stand clear of the road
};

struct LevelScenery {
    std::vector<ScenePiece> pieces;
    // The world's extent on the ground, walls included: [min, max] of x and z.
    Vec3 low{0.0f};
    Vec3 high{0.0f};
};

LevelScenery buildScenery(const LevelDescription& level);

// A rectangle on the ground: centre, unit axes and half extents.
struct Footprint {
    Vec3 centre, across, along;
    float halfAcross, halfAlong;
};
Footprint footprintOf(Vec3 centre, float yaw, Vec3 size);
// Whether two footprints share any ground (touching edges do not count).
bool footprintsOverlap(const Footprint& a, const Footprint& b);

// The place's volume centre and heading in the world.
Vec3 placePosition(const LevelDescription& level, const Place& place);
float placeHeading(const LevelDescription& level, const Place& place);

}  // namespace busline::world
