// A loaded scene: its named root objects in order, and scene-wide settings
// such as the sky material. Scenes are built by a factory registered with the
// engine (from a scene file, or in code for tests) and brought to life by the
// engine when it loads them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

namespace busline {

class Engine;

class Scene {
  public:
    Scene(Engine& engine, std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }
    // True from the moment the engine starts the scene until it unloads it.
    bool live() const { return live_; }

    SceneObject& createObject(std::string name);
    const std::vector<std::shared_ptr<SceneObject>>& roots() const { return roots_; }
    // Finds an object by its path of names from the root ("Level/Bus/Detector").
    SceneObject* find(std::string_view path) const;
    // Every object, parents before children, in child order.
    std::vector<SceneObject*> allObjects() const;

    const std::string& skyMaterial() const { return sky_; }
    void setSkyMaterial(std::string material) { sky_ = std::move(material); }

  private:
    friend class Engine;
    friend class SceneObject;
    void adopt(std::shared_ptr<SceneObject> root);
    std::shared_ptr<SceneObject> release(SceneObject& root);

    Engine* engine_;
    std::string name_;
    bool live_ = false;
    std::string sky_;
    std::vector<std::shared_ptr<SceneObject>> roots_;
};

}  // namespace busline
