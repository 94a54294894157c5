// The working parts behind a level's events, generated from its description
// beside the volumes and scenery of LevelObjects:
//   - the aeroplane of an aeroplane level (levels 15 to 24): the flying
//     aeroplane with its AeroplaneAI and target, its closing camera, and the
//     lists that hold them at index level - 15 (`Aeroplne` of every bus's
//     event scripts, `Ending_Cam` of GameManager);
//   - the wash machinery (sprays and spinning brushes) moved to the level's
//     wash, the wings gantry, the balloon and its camera: one of each in the
//     scene, so one level may hold each;
//   - the particle effect of levels 20 to 29 under Particles/EffectNN;
//   - the instruction panel's line;
//   - barriers that open for the bus and computer-driven traffic on paths;
//   - the sprites of colour markers.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "world/LevelDescription.h"

namespace busline::world {

struct MechanismContext {
    const LevelDescription& level;
    nlohmann::json& entry;    // the level's own object description
    nlohmann::json& objects;  // the scene's root objects
    std::vector<std::string>& problems;
    std::string where;  // names the entry in its scene file, for problems
};

// Everything above but the barriers and the traffic, which dressHazard adds.
void addMechanisms(const MechanismContext& context);

// Turns the plain look of a barrier or a traffic car (`object`, listed under
// `hazardsPath`) into its working prop; a traffic car's path is appended to
// `siblings`, beside the car, so the path stays put while the car moves.
void dressHazard(const LevelDescription& level, const Place& place, const std::string& hazardsPath,
                 nlohmann::json& object, nlohmann::json& siblings);

// Gives a colour marker's volume (`object`) the sprite the bus's scripts
// colour and a look for it; other volumes stay as they are.
void dressVolume(const Place& place, nlohmann::json& object);

}  // namespace busline::world
