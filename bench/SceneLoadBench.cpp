// Loading a scene file against parsing the same file with nlohmann-json
// alone: what building objects, components, fields and references costs on
// top of reading the JSON. The scene is generated: 50 levels of 100 objects
// (5,000 in all), each with a volume, most with a label, sound or sprite, and
// a route script per level whose lists name every object of its level.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "Ratio.h"
#include "harness/HeadlessRunner.h"
#include "platform/content/SceneFile.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/Script.h"
#include "platform/core/ScriptRegistry.h"

namespace busline::bench {
namespace {

using nlohmann::json;

constexpr int kLevels = 50;
constexpr int kObjectsPerLevel = 100;

// The kind of script the levels carry: lists of the objects it drives.
class Route : public Script<Route> {
  public:
    static void describe(ScriptType<Route>& t) {
        t.field("points", &Route::points).field("horn", &Route::horn).field("speed", &Route::speed);
    }
    List<ObjectRef> points;
    Ref<AudioSource> horn;
    float speed = 1.0f;
};

json generatedObject(int level, int i) {
    json o = {{"name", "Point" + std::to_string(i)},
              {"tag", i % 10 == 0 ? "Stay" : "Untagged"},
              {"position", {i * 2.5, 0, level * 100.0 + i}},
              {"rotation", {0, i * 3.6, 0}}};
    json components = json::array();
    components.push_back({{"type", "Collider"},
                          {"fields",
                           {{"shape", "Box"},
                            {"center", {0, 1, 0}},
                            {"size", {2, 2, 4}},
                            {"isTrigger", i % 2 == 0}}}});
    if (i % 3 == 0)
        components.push_back(
            {{"type", "TextLabel"}, {"fields", {{"text", "Stop " + std::to_string(i)}}}});
    if (i % 3 == 1)
        components.push_back(
            {{"type", "AudioSource"},
             {"fields", {{"clip", "horn"}, {"loop", false}, {"playOnEnable", false}}}});
    if (i % 3 == 2)
        components.push_back({{"type", "Sprite"}, {"fields", {{"color", {0.2, 0.4, 0.6, 1}}}}});
    o["components"] = std::move(components);
    return o;
}

std::string generatedScene() {
    json levels = json::array();
    for (int level = 0; level < kLevels; ++level) {
        const std::string name = "Level" + std::to_string(level);
        json children = json::array();
        json points = json::array();
        for (int i = 0; i < kObjectsPerLevel - 1; ++i) {
            children.push_back(generatedObject(level, i));
            points.push_back(name + "/Point" + std::to_string(i));
        }
        json route = {
            {"type", "Route"},
            {"fields", {{"points", points}, {"horn", name + "/Point1"}, {"speed", 12.5}}}};
        levels.push_back({{"name", name},
                          {"active", level == 0},
                          {"components", json::array({route})},
                          {"children", std::move(children)}});
    }
    return json{{"scene", "Bench"}, {"objects", std::move(levels)}}.dump(2);
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double sceneLoadVersusParse() {
    const auto file = std::filesystem::temp_directory_path() / "busline_scene_load_bench.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << generatedScene();
    HeadlessRunner runner([](ScriptRegistry& r) { r.add<Route>("Route"); });
    size_t objects = 0;
    const double ours = secondsPerCall(
        [&] {
            Scene scene(runner.engine(), "Bench");
            std::vector<std::string> problems;
            if (!SceneFile::load(file, scene, problems)) throw std::runtime_error(problems.at(0));
            objects = scene.allObjects().size();
        },
        2, 5);
    size_t parsed = 0;
    const double bare = secondsPerCall(
        [&] {
            const json j = json::parse(readAll(file));
            parsed = j["objects"].size();
        },
        2, 5);
    std::filesystem::remove(file);
    if (objects != size_t(kLevels * kObjectsPerLevel) || parsed != size_t(kLevels))
        throw std::runtime_error("the generated scene did not load whole");
    return ours / bare;
}

const bool registered = addRatio("scene_load_vs_json_parse", sceneLoadVersusParse);

}  // namespace
}  // namespace busline::bench
