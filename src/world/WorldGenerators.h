// Registers the world's generator with the scene loader: an object entry
// `{"name": "Level3", "level": "../levels/level03.json"}` in a scene file
// becomes the level built from that description (LevelObjects.h).
#pragma once

namespace busline::world {

// The key of a level entry in a scene file.
inline constexpr const char* kLevelKey = "level";

void registerWorldGenerators();

}  // namespace busline::world
