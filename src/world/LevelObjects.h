// A level description turned into scene objects (JSON object descriptions,
// as a scene file would write them), filled into the level's entry and into
// the objects elsewhere in the scene that belong to the level:
//   - the level's children, in the order the level scripts address them
//     (0 Road: the tagged volumes; 2 PathPassengers; 3 Props: waiting
//     figures, walk points and the scenery; 6 Start);
//   - its checkpoint group, Checkpoints/LevelN, in the order of the places;
//   - its rider figures under every bus (Buses/BusK/Riders) and the lists of
//     each bus's detector that name the waiting and riding figures.
// Generating is deterministic: the same description gives the same JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "world/LevelDescription.h"

namespace busline::world {

// Fills `entry` (an object description that may already hold the level's
// template children) and adds to `objects`, the scene's root objects.
// Problems name `where` (the entry in its scene file).
void generateLevel(const LevelDescription& level, nlohmann::json& entry, nlohmann::json& objects,
                   const std::string& where, std::vector<std::string>& problems);

}  // namespace busline::world
