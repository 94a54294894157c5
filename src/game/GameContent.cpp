/*
 * Finds the content folder and turns its scene list into scenes registered with the engine.
 * locate() picks the folder, read() fills the list of names from it, and install() hands those
 * names to the engine, so read() has to succeed before install() has anything to register. The
 * scene files are not built here: each name gets a factory that the engine runs when that scene is
 * loaded.
 */
#include "game/GameContent.h"
#include "game/LevelsBuilt.h"

#include <algorithm>

#include "platform/content/SceneFile.h"
#include "platform/services/FileSystem.h"

namespace busline {


namespace {

constexpr const char* kSceneList = "scene_list.txt";
// A list of scene names; anything bigger is not one.
constexpr size_t kMaxSceneListBytes = 1u << 20;

std::string trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    // A line of blanks alone gives an empty string, which read() then skips. Otherwise "  Home \r"
    // has its first kept character at 2 and its last at 5, so 5 - 2 + 1 = 4 characters remain;
    // dropping "\r" lets lists with Windows line ends work.
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::string GameContent::locate(const std::string& given) {
    if (!given.empty()) return given;
    if (files::exists(files::join("content", kSceneList))) return "content";
    const std::string program = files::programFile();
    if (!program.empty()) {
        const std::string installed = files::parentOf(files::parentOf(program));
        const std::string beside = files::join(installed, "content");
        if (files::exists(files::join(beside, kSceneList))) return beside;
    }
    // Returned although no list was found there, so that read() fails and names this path in its
    // problem.
    return "content";
}

bool GameContent::read(std::vector<std::string>& problems) {
    const std::string file = files::join(folder_, kSceneList);
    std::string text;
    std::string problem;
    if (!files::readFile(file, kMaxSceneListBytes, text, problem)) {
        problems.push_back("cannot read the scene list \"" + file +
                           "\"; give the content folder with --content");
        return false;
    }
    // Cleared only once the file has been read, so a failed read leaves the earlier list as it
    // was.
    scenes_.clear();
    for (size_t at = 0; at < text.size();) {
        // Without a final newline find() gives npos, and min() turns that into the end of the
        // text, so the last line still counts.
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = trimmed(text.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line[0] != '#') scenes_.push_back(line);
    }
    if (scenes_.empty()) problems.push_back("the scene list \"" + file + "\" is empty");
    return !scenes_.empty();
}

void GameContent::install(Engine& engine, std::function<void(const Scene&)> built,
                          std::vector<std::string>& problems) const {
    for (const std::string& name : scenes_) {
        SceneFactory fromFile =
            SceneFile::factory(files::join(folder_, "scenes/" + name + ".json"),
                               levelsBuiltAtLoad());
        // The lambda holds its own copies of the factory and of `built`, since it runs long after
        // install() has returned. `built` is skipped when the scene file fails, so it sees only
        // scenes that were built.
        engine.registerScene(name,
                             [fromFile, built](Scene& scene, std::vector<std::string>& errors) {
                                 if (!fromFile(scene, errors)) return false;
                                 if (built) built(scene);
                                 return true;
                             });
    }
    engine.setSceneList(scenes_);
    for (std::string& p : engine.links().loadFile(files::join(folder_, "links.txt")))
        problems.push_back(std::move(p));
}

}  // namespace busline
