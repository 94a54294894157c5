// The game's own content folder (content/ in the source tree): the scene
// list (scene_list.txt, one name a line in position order; the first opens at
// launch and "Home" loads position 1), one scene file per listed name
// (scenes/<name>.json) and the link settings (links.txt).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace busline {

class GameContent {
  public:
    // `given` if not empty; else "content" in the working folder; else the
    // content folder beside the build folder the running program is in.
    static std::string locate(const std::string& given);

    explicit GameContent(std::string folder) : folder_(std::move(folder)) {}

    const std::string& folder() const { return folder_; }
    // Reads the scene list; false, with the problems appended, if it cannot.
    bool read(std::vector<std::string>& problems);
    const std::vector<std::string>& sceneList() const { return scenes_; }

    // Registers every listed scene and the scene list with the engine and
    // loads the link settings, appending their problems. `built` sees each
    // scene as its file built it, before the scene starts.
    void install(Engine& engine, std::function<void(const Scene&)> built,
                 std::vector<std::string>& problems) const;

  private:
    std::string folder_;
    std::vector<std::string> scenes_;
};

}  // namespace busline
