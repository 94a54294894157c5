// Helpers that write generated objects as scene-file JSON (docs/scene-format.md):
// numbers rounded so the same description gives the same text on every
// machine, named children found or added, components found or added by type.
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Math.h"
#include "world/LevelScenery.h"

namespace busline::world {

// Rounded to the millimetre.
double rounded(float v);
nlohmann::json vec(Vec3 v);
// [0, yaw, 0], rounded to a hundredth of a degree.
nlohmann::json yawRotation(float yaw);
nlohmann::json colour(Color c);

// A reference into a parent's children stays good only while no child is
// added to that parent: callers add every child they need first
// (ensureChildren), then hold references.
nlohmann::json& childNamed(nlohmann::json& parent, const std::string& name);
void ensureChildren(nlohmann::json& parent, std::initializer_list<const char*> names);
nlohmann::json* rootNamed(nlohmann::json& objects, const std::string& name);
nlohmann::json& componentOf(nlohmann::json& object, const std::string& type);

nlohmann::json visualOf(const ScenePiece& p);
// A named object at the piece's place with its Visual (and a Collider when solid).
nlohmann::json pieceObject(const ScenePiece& p);

}  // namespace busline::world
