// Loading scenes against parsing the same files with nlohmann-json alone:
// what building objects, components, fields and references costs on top of
// reading the JSON.
//   scene_load_N_vs_json_parse    a generated scene of N objects (5,000 and
//                                 50,000): levels of 100 objects, each with a
//                                 volume, most with a label, sound or sprite,
//                                 and a route script per level whose lists
//                                 name every object of its level
//   scene_load_per_object_growth  our cost per object at 50,000 against at
//                                 5,000 (flat is 1)
//   scene_load_vs_json_parse      the game's own "GamePlay" playing level 3,
//                                 until it is live and started (the first
//                                 frame run): the scene, its templates, level
//                                 3 built from its description and the other
//                                 thirty-nine as placeholders; against parsing
//                                 the files that load reads (the scene, its
//                                 templates and level 3's description)
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>

#include "Ratio.h"
#include "game/Game.h"
#include "game/LevelRun.h"
#include "harness/HeadlessRunner.h"
#include "platform/content/SceneFile.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/Script.h"
#include "platform/core/ScriptRegistry.h"

namespace busline::bench {
namespace {

using nlohmann::json;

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

std::string generatedScene(int levelCount) {
    json levels = json::array();
    for (int level = 0; level < levelCount; ++level) {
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
    return json{{"scene", "Bench"}, {"objects", std::move(levels)}}.dump();
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct LoadCost {
    double ours = 0.0;  // seconds per load
    double bare = 0.0;
};

LoadCost generatedLoadCost(int objects) {
    const int levelCount = objects / kObjectsPerLevel;
    const auto file = std::filesystem::temp_directory_path() / "busline_scene_load_bench.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << generatedScene(levelCount);
    HeadlessRunner runner([](ScriptRegistry& r) { r.add<Route>("Route"); });
    size_t built = 0;
    LoadCost cost;
    cost.ours = secondsPerCall(
        [&] {
            Scene scene(runner.engine(), "Bench");
            std::vector<std::string> problems;
            if (!SceneFile::load(file, scene, problems)) throw std::runtime_error(problems.at(0));
            built = scene.allObjects().size();
        },
        2, 5);
    size_t parsed = 0;
    cost.bare = secondsPerCall(
        [&] {
            const json j = json::parse(readAll(file));
            parsed = j["objects"].size();
        },
        2, 5);
    std::filesystem::remove(file);
    if (built != size_t(objects) || parsed != size_t(levelCount))
        throw std::runtime_error("the generated scene did not load whole");
    return cost;
}

const LoadCost& generatedAt(int objects) {
    static std::map<int, LoadCost> measured;
    auto it = measured.find(objects);
    if (it == measured.end()) it = measured.emplace(objects, generatedLoadCost(objects)).first;
    return it->second;
}

std::filesystem::path content() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

// Seconds from asking for "GamePlay" (level 3, bus 0) until its first frame
// has run, the best of several fresh games.
double gamePlayLoad() {
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        GameOptions options;
        options.content = content();
        options.startScene = "GamePlay";
        Game game(std::move(options));
        openLevel(game.engine().store(), 3, 0);
        const auto start = std::chrono::steady_clock::now();
        game.start();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!game.engine().scene() || game.engine().scene()->name() != "GamePlay")
            throw std::runtime_error("the game's scene did not load");
        best = std::min(best, took.count());
    }
    return best;
}

// Parsing every file the load of level 3 reads: the scene, the templates,
// level 3's description.
double gamePlayParse() {
    std::vector<std::string> texts{readAll(content() / "scenes" / "GamePlay.json"),
                                   readAll(content() / "levels" / "level03.json")};
    for (const auto& entry : std::filesystem::directory_iterator(content() / "templates"))
        if (entry.path().extension() == ".json") texts.push_back(readAll(entry.path()));
    size_t values = 0;
    const double bare = secondsPerCall(
        [&] {
            for (const std::string& text : texts) values += json::parse(text).size();
        },
        3, 5);
    if (values == 0) throw std::runtime_error("the game's files did not parse");
    return bare;
}

const bool registered = [] {
    for (int n : {5000, 50000})
        addRatio("scene_load_" + std::to_string(n) + "_vs_json_parse",
                 [n] { return generatedAt(n).ours / generatedAt(n).bare; });
    addRatio("scene_load_per_object_growth",
             [] { return (generatedAt(50000).ours / 50000) / (generatedAt(5000).ours / 5000); });
    addRatio("scene_load_vs_json_parse", [] { return gamePlayLoad() / gamePlayParse(); });
    return true;
}();

}  // namespace
}  // namespace busline::bench
