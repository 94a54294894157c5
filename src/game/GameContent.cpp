#include "game/GameContent.h"
#include "game/LevelsBuilt.h"

#include <fstream>
#include <system_error>

#include "platform/content/SceneFile.h"

namespace busline {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSceneList = "scene_list.txt";

std::string trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

fs::path GameContent::locate(const fs::path& given) {
    if (!given.empty()) return given;
    if (fs::exists(fs::path("content") / kSceneList)) return "content";
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        fs::path beside = program.parent_path().parent_path() / "content";
        if (fs::exists(beside / kSceneList)) return beside;
    }
    return "content";
}

bool GameContent::read(std::vector<std::string>& problems) {
    const fs::path file = folder_ / kSceneList;
    std::ifstream in(file);
    if (!in) {
        problems.push_back("cannot read the scene list \"" + file.string() +
                           "\"; give the content folder with --content");
        return false;
    }
    scenes_.clear();
    for (std::string line; std::getline(in, line);) {
        line = trimmed(line);
        if (!line.empty() && line[0] != '#') scenes_.push_back(line);
    }
    if (scenes_.empty()) problems.push_back("the scene list \"" + file.string() + "\" is empty");
    return !scenes_.empty();
}

void GameContent::install(Engine& engine, std::function<void(const Scene&)> built,
                          std::vector<std::string>& problems) const {
    for (const std::string& name : scenes_) {
        SceneFactory fromFile = SceneFile::factory(folder_ / "scenes" / (name + ".json"), levelsBuiltAtLoad());
        engine.registerScene(name,
                             [fromFile, built](Scene& scene, std::vector<std::string>& errors) {
                                 if (!fromFile(scene, errors)) return false;
                                 if (built) built(scene);
                                 return true;
                             });
    }
    engine.setSceneList(scenes_);
    for (std::string& p : engine.links().loadFile((folder_ / "links.txt").string()))
        problems.push_back(std::move(p));
}

}  // namespace busline
