// A level as its author writes it (docs/level-format.md): the route, the
// road's width and lanes, the setting, and the places along the route, each
// at a distance along the road and a side. Parsing checks the shape of the
// file (kinds, keys, value types); LevelCheck judges whether the level can
// be played.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "world/PlaceKind.h"
#include "world/Road.h"

namespace busline::world {

struct Place {
    const PlaceKind* kind = nullptr;
    std::string name;  // the object's name under the level
    std::string tag;   // the volume's tag
    float at = 0.0f;   // metres along the road
    // Metres across from the bus's driving line, right positive. Places on
    // the pavement default to the pavement's middle on the door side.
    float across = 0.0f;
    float turn = 0.0f;  // degrees the volume is turned from the road's heading
    Vec3 size{0.0f};    // the volume, across x up x along
    // Waiting figures at a stop, in order, each with its rider in the bus.
    std::vector<std::string> waiting;
    std::vector<std::string> riders;
    // A walk or drive path, as (along, across) offsets from the place.
    std::vector<std::pair<float, float>> path;
};

struct LevelDescription {
    std::string file;  // for reports
    int level = 0;
    std::string setting = "city";  // "city", "countryside", "airport", "harbour"
    float laneWidth = 3.5f;
    int lanes = 2;
    float pavement = 3.0f;
    Road road;
    float startAt = 0.0f;
    std::vector<Place> places;
    // The one line the level's instruction panel shows; empty keeps the panel's own.
    std::string instructions;
    // The particle effect of the level's weather (levels 20 to 29), by name.
    std::string particles;

    float roadWidth() const { return laneWidth * float(lanes); }
    // The road's edges across the driving line: the bus keeps to the lane on
    // the door side (left), so the road reaches one half lane to the left and
    // the other lanes to the right.
    float leftEdge() const { return -laneWidth * 0.5f; }
    float rightEdge() const { return laneWidth * (float(lanes) - 0.5f); }
    // The middle of the pavement on the door side, where stops have their kerb.
    float kerbsideWalk() const { return leftEdge() - 0.15f - pavement * 0.5f; }
    std::string levelName() const { return "Level" + std::to_string(level); }
    const Place* find(const std::string& name) const;
};

// Reads a description; nullopt, with every problem appended (each naming the
// file and the place), if it cannot be used at all.
std::optional<LevelDescription> readLevelDescription(const std::string& file,
                                                     std::vector<std::string>& problems);

// Settings a description may name.
bool knownSetting(const std::string& setting);

}  // namespace busline::world
