/*
 * Keeps a scene's root objects in order and searches or walks the trees below them. The scene
 * shares ownership of its roots, while find() and allObjects() hand out raw pointers that keep
 * nothing alive. SceneObject::setParent uses adopt() and release() to move an object into or out
 * of the root list.
 */
#include "platform/core/Scene.h"

#include <algorithm>

namespace busline {

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Scene::~Scene() = default;

SceneObject& Scene::createObject(std::string name) {
    auto o = std::make_shared<SceneObject>(*this, std::move(name));
    o->activeInHierarchy_ = o->activeSelf_;
    roots_.push_back(o);
    return *o;
}

SceneObject* Scene::find(std::string_view path) const {
    const std::vector<std::shared_ptr<SceneObject>>* level = &roots_;
    SceneObject* found = nullptr;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        // Among siblings of the same name the first one wins, and the search never goes back to
        // try another.
        auto it = std::find_if(level->begin(), level->end(),
                               [name](auto& o) { return o->name() == name; });
        if (it == level->end()) return nullptr;
        found = it->get();
        level = &found->children();
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return found;
}

std::vector<SceneObject*> Scene::allObjects() const {
    std::vector<SceneObject*> out;
    std::vector<SceneObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        const auto& kids = o->children();
        // Pushed in reverse so that the first child is popped next, which gives parents before
        // children in child order.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

void Scene::adopt(std::shared_ptr<SceneObject> root) {
    roots_.push_back(std::move(root));
}

std::shared_ptr<SceneObject> Scene::release(SceneObject& root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& o) { return o.get() == &root; });
    if (it == roots_.end()) return nullptr;
    // This copy keeps the object alive once its list entry is erased.
    auto out = *it;
    roots_.erase(it);
    return out;
}

}  // namespace busline
