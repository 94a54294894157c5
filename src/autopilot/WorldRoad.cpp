/*
 * Finds the line the autopilot drives along by reading a level's description file, and wraps that
 * lookup in the options handed to the autopilot. The options carry a function, so a description is
 * read at each call for a level, not when the options are made.
 */
#include "autopilot/WorldRoad.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "world/LevelDescription.h"

namespace busline::autopilot {

RouteLine worldRoad(const std::string& content, int level) {
    // Level 7 gives "level07.json"; the padding is a minimum width, so level 123 keeps its three
    // digits.
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.json", level);
    const std::string file = content + "/levels/" + name;
    std::vector<std::string> problems;
    const std::optional<world::LevelDescription> description =
        world::readLevelDescription(file, problems);
    if (!description) return {};
    return RouteLine(description->road.samples());
}

AutopilotOptions onWorldRoads(const std::string& content) {
    AutopilotOptions options;
    // The folder is captured by value, since the function may be called after `content` has gone.
    options.road = [content](int level) { return worldRoad(content, level); };
    options.laneOffset = 0.0f;
    return options;
}

}  // namespace busline::autopilot
