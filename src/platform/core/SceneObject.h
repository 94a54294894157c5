// An object of a loaded scene: name, tag, active flag, transform, ordered
// children and the components it carries. Objects belong to their scene;
// scripts hold them through ObjectRef, which reads as empty once the object
// is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace busline {

class Scene;
class Engine;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
  public:
    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    // Tags are compared exactly, case included.
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    // "Root/Child/Grandchild", the path scene files and reports use.
    std::string path() const;

    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    // The object's own flag, and whether it and every ancestor are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Deactivating stops the per-frame work and the timed sequences of this
    // object and everything under it; reactivating runs the enable callbacks
    // again, but not onStart.
    void setActive(bool active);
    bool destroyed() const { return destroyed_; }

    // Transform, in world space unless named local.
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        ++transformStamp_;
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) {
        localRotation_ = glm::normalize(q);
        ++transformStamp_;
    }
    // Changes each time the local position or rotation is set (to any value),
    // so the physics can pass over objects that were not moved without
    // working out their poses.
    std::uint32_t transformStamp() const { return transformStamp_; }
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kWorldUp; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    // Moves at most `step` units toward `target`, never past it.
    void moveTowards(Vec3 target, float step);
    // Turns so the forward axis points at `target`, `up` staying up.
    void lookAt(Vec3 target, Vec3 up = kWorldUp);
    // Turns by `degrees` about one of the object's own axes (a unit vector in local space).
    void rotateLocal(Vec3 axis, float degrees);

    // Hierarchy. Children are ordered; scripts address them by position.
    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    // Child at `index`; out of range is a content error.
    SceneObject& child(long long index) const;
    ObjectRef childRef(long long index) const;
    SceneObject* findChild(std::string_view name) const;
    const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }
    // Creates a child at the end of the list.
    SceneObject& createChild(std::string name);
    // Moves this object under `parent` (nullptr: to the scene root), keeping its world pose.
    void setParent(SceneObject* parent);
    void detach() { setParent(nullptr); }

    // Destroys this object and everything under it at the end of the frame,
    // or after `delay` seconds of game time.
    void destroy(double delay = 0.0);

    // Components.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    // Attaches a component made elsewhere (the script registry, scene loading).
    Component& attach(std::shared_ptr<Component> c);
    // First component of type T, or nullptr.
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    // First component of type T; its absence is a content error naming `what`.
    template <class T>
    T& require(const char* what) const {
        if (T* t = get<T>()) return *t;
        throwMissingComponent(what);
    }
    Component* findComponent(std::string_view typeName) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  private:
    friend class Scene;
    friend class Engine;
    [[noreturn]] void throwMissingComponent(const char* what) const;
    void refreshActive(bool parentActive);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the object joins the scene
    bool destroyed_ = false;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t transformStamp_ = 0;
    SceneObject* parent_ = nullptr;
    std::vector<std::shared_ptr<SceneObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace busline
