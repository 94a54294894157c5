// Finds objects of a scene by their path of names from the root
// ("Levels/Level3/StayThree"), the way scene files and scenarios name them.
// Unlike Scene::find it refuses to guess: a path through two siblings of the
// same name is reported as ambiguous, and a missing step says where the path
// stopped. Each parent's children are indexed on first use, so resolving the
// thousands of references of a large scene stays linear.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace busline {

class Scene;
class SceneObject;

class ScenePaths {
  public:
    struct Match {
        SceneObject* object = nullptr;  // null when the path names no single object
        std::string problem;            // why, when object is null
    };

    // The scene must not gain, lose or rename objects while this is in use.
    explicit ScenePaths(const Scene& scene) : scene_(scene) {}

    Match find(std::string_view path);

  private:
    struct Named {
        SceneObject* first = nullptr;
        int count = 0;
    };
    using Index = std::unordered_map<std::string_view, Named>;
    const Index& childrenOf(const SceneObject* parent);

    const Scene& scene_;
    std::unordered_map<const SceneObject*, Index> indexes_;
};

}  // namespace busline
