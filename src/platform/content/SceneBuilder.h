// Builds an expanded scene document (SceneDocument) into a Scene: objects in
// order with their transforms, tags and active flags, then components with
// their fields and button wiring. Field values are only read while building;
// once every object exists the references are resolved and the fields set,
// component by component in the order the class registers them, so a
// reference may point forward and a Slider gets its range before its value.
// Internal to scene loading (it pulls in nlohmann/json).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/ScriptRegistry.h"
#include "platform/ui/Button.h"

namespace busline {

class Scene;
class ScenePaths;

class SceneBuilder {
  public:
    // `file` names the scene file in reports.
    SceneBuilder(Scene& scene, std::string file);

    // Builds the document's objects into the scene; false, with every problem
    // appended, if anything did not fit. The scene is then incomplete and
    // must be thrown away.
    bool build(const nlohmann::json& root, std::vector<std::string>& problems);

  private:
    struct PendingField {
        size_t order;  // position in the class's registered fields
        const FieldInfo* field;
        FieldValue value;
    };
    struct PendingClick {
        size_t entry;
        std::string target;
        ClickWiring wiring;
    };
    struct PendingComponent {
        Component* component;
        std::string where;  // "file: object "P", component T"
        std::vector<PendingField> fields;
        std::vector<PendingClick> clicks;
    };

    void buildObjects(const nlohmann::json& list, SceneObject* parent,
                      const std::string& parentPath);
    void buildObject(const nlohmann::json& j, SceneObject& o, const std::string& path);
    void setTransform(const nlohmann::json& j, SceneObject& o, const std::string& where);
    void buildComponent(const nlohmann::json& j, SceneObject& o, const std::string& path);
    void readFields(const nlohmann::json& fields, const ScriptInfo& info, PendingComponent& p);
    void readClicks(const nlohmann::json& clicks, PendingComponent& p);
    bool readClick(const nlohmann::json& j, PendingClick& click, const std::string& where);
    void finish();
    void finishClicks(PendingComponent& p, ScenePaths& paths);
    void problem(std::string text) { problems_->push_back(std::move(text)); }

    Scene& scene_;
    const ScriptRegistry& registry_;
    std::string file_;
    std::vector<PendingComponent> pending_;
    std::vector<std::string>* problems_ = nullptr;
};

}  // namespace busline
