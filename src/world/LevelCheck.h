// Whether a level description can be played as written: every place on the
// road and before its end, no two places on top of each other, every stop
// and station enterable within 4 degrees by a bus driving along the road,
// the checkpoint chain in route order, no building or prop on the road, a
// place that ends the level, and a route that fits the countdown. Each
// problem names the file, the level and the place.
#pragma once

#include <string>
#include <vector>

#include "world/LevelDescription.h"

namespace busline::world {

// The countdown and the pace it is judged by.
inline constexpr float kCountdownSeconds = 240.0f;
inline constexpr float kPlausibleSpeedKmh = 25.0f;
inline constexpr float kStopSeconds = 10.0f;
// The bus's stop alignment, as BusDetector tests it.
inline constexpr float kAlignmentDegrees = 4.0f;

std::vector<std::string> checkLevel(const LevelDescription& level);

// Reads and checks a description file: its parse problems, or its faults.
std::vector<std::string> checkLevelFile(const std::string& file);

// A level description rather than a scene file: a JSON object giving
// "level" and no "scene". Reads only the file's top.
bool isLevelDescription(const std::string& file);

}  // namespace busline::world
