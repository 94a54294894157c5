/*
 * Loads a scene file in two stages: SceneDocument reads the JSON, then SceneBuilder fills the
 * Scene from its root. The factory wraps that load for the engine, while sceneName parses the file
 * alone and looks at one key. Failure shows as false or an empty optional, with the reasons
 * appended to the caller's list.
 */
#include "platform/content/SceneFile.h"

#include "platform/content/SceneBuilder.h"
#include "platform/content/SceneDocument.h"

namespace busline {

bool SceneFile::load(const std::string& file, Scene& scene,
                     std::vector<std::string>& problems, const GeneratedChoice& build) {
    const size_t before = problems.size();
    SceneDocument document;
    if (!document.read(file, problems, build)) return false;
    const std::string name = document.root().at("scene").get<std::string>();
    // A wrong name does not stop the build, so one load reports it together with whatever the
    // builder finds.
    if (name != scene.name())
        problems.push_back(document.file() + ": describes the scene \"" + name +
                           "\", but is loaded as \"" + scene.name() + "\"");
    SceneBuilder(scene, document.file()).build(document.root(), problems);
    // The list may already hold entries when load is called, so only growth since then counts as
    // failure.
    return problems.size() == before;
}

SceneFactory SceneFile::factory(std::string file,
                               std::function<GeneratedChoice(const Engine&)> choose) {
    return [file = std::move(file), choose = std::move(choose)](
               Scene& scene, std::vector<std::string>& problems) {
        return load(file, scene, problems, choose ? choose(scene.engine()) : GeneratedChoice());
    };
}

std::optional<std::string> SceneFile::sceneName(const std::string& file,
                                                std::vector<std::string>& problems) {
    nlohmann::json root;
    if (!SceneDocument::parseFile(file, root, problems)) return std::nullopt;
    auto name = root.is_object() ? root.find("scene") : root.end();
    if (name == root.end() || !name->is_string()) {
        problems.push_back(file + ": \"scene\" must give the scene's name as a text");
        return std::nullopt;
    }
    return name->get<std::string>();
}

}  // namespace busline
