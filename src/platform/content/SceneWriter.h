// Writes a scene back as a scene file (docs/scene-format.md): every object
// with its tag, active flag, local transform, children and components, every
// registered field in the class's order, references as paths. Loading the
// text gives a scene with the same values, which is what tools and the
// round-trip tests rely on. Templates are not reconstructed.
#pragma once

#include <string>

namespace busline {

class Scene;

class SceneWriter {
  public:
    // The scene as JSON text, indented by two spaces.
    static std::string write(const Scene& scene);
};

}  // namespace busline
