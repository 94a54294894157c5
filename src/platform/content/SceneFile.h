// Scene files (docs/scene-format.md): loading one into a Scene, and the
// factory that lets the engine load it by name. A file with any problem is not
// built at all, so a bad file never half-loads into a running game; every
// problem is reported, each naming the file, the object path and the field.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace busline {

// Which of the objects that a generator describes ("Levels/Level3", by
// object path) are built from their descriptions on this load. The others
// stay as the file writes them, a cheap placeholder each with its name,
// template and hand-written children. Empty: every one is built.
using GeneratedChoice = std::function<bool(const std::string& objectPath)>;

class SceneFile {
  public:
    // Builds `file` into `scene`, which must be empty and is named as the file
    // names its scene. False, with every problem appended, if anything is
    // wrong; the scene is then incomplete and must be thrown away.
    static bool load(const std::string& file, Scene& scene,
                     std::vector<std::string>& problems, const GeneratedChoice& build = {});

    // For Engine::registerScene: reads the file afresh on every load, so a
    // restarted scene starts from the file, not from its last state. `choose`
    // picks, at each load, which described objects are built (by default all).
    static SceneFactory factory(std::string file,
                                std::function<GeneratedChoice(const Engine&)> choose = {});

    // The scene name a file gives ("scene"), read without building it.
    static std::optional<std::string> sceneName(const std::string& file,
                                                std::vector<std::string>& problems);
};

}  // namespace busline
