// Objects a scene file names by a description instead of writing them out:
// an object entry carrying a generator's key (`{"name": "Level3", "level":
// "../levels/level03.json"}`) is handed to the generator registered for that
// key, which fills the entry with plain objects and may add objects and field
// values elsewhere in the scene (a level's checkpoints, its riders in every
// bus). Generators run after the templates are expanded and before the
// builder, so the builder, the checker and the writer see only plain objects.
// This room knows no generator; the game registers its own at start.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace busline {

struct GeneratorCall {
    nlohmann::json& entry;         // the object entry; the generator removes its own key
    nlohmann::json& objects;       // the scene's root objects, expanded
    std::string folder;  // the scene file's folder: the entry's paths are relative to it
    std::string where;             // "scenes/GamePlay.json: object \"Levels/Level3\"", for reports
    std::vector<std::string>& problems;
};

using ObjectGenerator = std::function<void(GeneratorCall&)>;

class ObjectGenerators {
  public:
    // Registering a key again replaces its generator.
    static void add(const std::string& key, ObjectGenerator generator);
    // nullptr when no generator has the key.
    static const ObjectGenerator* find(const std::string& key);
    // Whether a JSON object carries any generator's key.
    static bool carriedBy(const nlohmann::json& object);
    static bool empty();
};

}  // namespace busline
