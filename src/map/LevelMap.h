// A top-down picture of a level, north up: the ground and buildings, the
// road with its markings, the route with arrows in the direction of travel,
// every place's volume in its kind's colour with its name, the checkpoints
// numbered in chain order, the start with its heading, and a legend.
#pragma once

#include <string>
#include <vector>

#include "map/MapCanvas.h"
#include "map/MapFont.h"
#include "world/LevelDescription.h"

namespace busline::map {

// Picture geometry: metres to pixels, fitted to the level's world.
struct MapFrame {
    Vec3 low{0.0f}, high{0.0f};
    float scale = 1.0f;  // pixels per metre
    float margin = 16.0f;
    Pixel at(Vec3 world) const {
        return {(world.x - low.x) * scale + margin, (high.z - world.z) * scale + margin};
    }
};

inline constexpr int kMapSize = 1100;     // pixels on the world's longer side
inline constexpr int kLegendWidth = 300;  // pixels to the right of the world

MapCanvas drawLevelMap(const world::LevelDescription& level, const MapFont& font,
                       MapFrame* frame = nullptr);

// Reads `description` and writes its map to `png`; false, with problems, if
// either fails.
bool writeLevelMap(const std::string& description, const std::string& png,
                   const MapFont& font, std::vector<std::string>& problems);

// "level03.json", "level03.png": a level's file of the given extension.
std::string levelFileName(int level, const char* extension);

// Writes the maps of levels 0 to count - 1, described in `levels`, into
// `folder` as levelNN.png; the number written (problems say what was not).
int writeLevelMaps(const std::string& levels, const std::string& folder,
                   int count, const MapFont& font, std::vector<std::string>& problems);

}  // namespace busline::map
