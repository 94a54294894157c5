/*
 * Implements the object tree: activation, transforms, parenting and component lookup. Position and
 * rotation are stored relative to the parent, so world values are worked out by walking up the
 * parents on every call. Activation runs the other way: a change is pushed down the tree, and each
 * object caches whether it is active in the hierarchy.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace busline {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

Engine& SceneObject::engine() const {
    return scene_->engine();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent to hold it back, so it counts as having an active one.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    engine().noteChanged(*this);
}

void SceneObject::refreshActive(bool parentActive) {
    const bool now = activeSelf_ && parentActive && !destroyed_;
    // An unchanged result ends the walk here. A child switched off by itself stays inactive when
    // its parent is activated, and nothing below it needs a visit.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Callbacks may rearrange the hierarchy; work on copies.
    const auto components = components_;
    for (auto& c : components) engine().refreshComponent(*c);
    const auto children = children_;
    // A child that a callback has moved to another parent is skipped, because its state now
    // depends on that parent.
    for (auto& child : children)
        if (child->parent_ == this) child->refreshActive(activeInHierarchy_);
}

Vec3 SceneObject::position() const {
    return parent_ ? parent_->position() + parent_->rotation() * localPosition_ : localPosition_;
}

void SceneObject::setPosition(Vec3 p) {
    // Undoes position(): the parent's offset is removed first, then its rotation. Under an
    // unrotated parent at x = 10, world x = 12 is stored as 2.
    localPosition_ = parent_ ? glm::inverse(parent_->rotation()) * (p - parent_->position()) : p;
    ++transformStamp_;
}

Quat SceneObject::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void SceneObject::setRotation(Quat q) {
    // Normalizing stops rounding errors from building up over repeated turns.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    ++transformStamp_;
}

void SceneObject::moveTowards(Vec3 target, float step) {
    setPosition(busline::moveTowards(position(), target, step));
}

void SceneObject::lookAt(Vec3 target, Vec3 up) {
    setRotation(lookRotation(target - position(), up, rotation()));
}

void SceneObject::rotateLocal(Vec3 axis, float degrees) {
    // Multiplying on the right turns about the object's own axis as it now points, not the
    // parent's.
    localRotation_ = glm::normalize(localRotation_ * glm::angleAxis(glm::radians(degrees), axis));
    ++transformStamp_;
}

SceneObject& SceneObject::child(long long index) const {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || size_t(index) >= children_.size())
        raiseContentError("child " + std::to_string(index) + " of \"" + path() +
                           "\" does not exist (it has " + std::to_string(children_.size()) +
                           " children)");
    return *children_[size_t(index)];
}

ObjectRef SceneObject::childRef(long long index) const {
    return ObjectRef(child(index).shared_from_this());
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

SceneObject& SceneObject::createChild(std::string name) {
    auto child = std::make_shared<SceneObject>(*scene_, std::move(name));
    child->parent_ = this;
    child->activeInHierarchy_ = activeInHierarchy_;
    children_.push_back(child);
    return *child;
}

void SceneObject::setParent(SceneObject* parent) {
    if (parent == parent_) return;
    // The world pose must be read before the parent changes, since both calls go through parent_.
    const Vec3 worldPosition = position();
    const Quat worldRotation = rotation();
    std::shared_ptr<SceneObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](auto& c) { return c.get() == this; });
        // Holds the object while it belongs to no list; erasing the entry could otherwise destroy
        // it.
        self = *it;
        siblings.erase(it);
    } else {
        self = scene_->release(*this);
    }
    parent_ = parent;
    if (parent)
        parent->children_.push_back(self);
    else
        scene_->adopt(self);
    // With the new parent in place, these turn the saved world pose into local values, so the
    // object does not move on screen.
    setPosition(worldPosition);
    setRotation(worldRotation);
    // Comes last, so callbacks it sets off find the new parent and pose already in place.
    refreshActive(parent ? parent->activeInHierarchy_ : true);
}

void SceneObject::destroy(double delay) {
    engine().scheduleDestroy(*this, delay);
}

Component& SceneObject::attach(std::shared_ptr<Component> c) {
    // The owner is set, and the component listed, before the engine is told of it.
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine().componentAttached(ref);
    return ref;
}

Component* SceneObject::findComponent(std::string_view typeName) const {
    // Destroyed components may still be in the list and are passed over.
    for (auto& c : components_)
        if (!c->destroyed_ && c->typeName() == typeName) return c.get();
    return nullptr;
}

void SceneObject::throwMissingComponent(const char* what) const {
    raiseContentError("object \"" + path() + "\" has no " + what);
}

}  // namespace busline
