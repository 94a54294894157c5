/*
 * Gives components their link to the engine: most calls are passed on through the owning object,
 * with this component as the subject. The engine in turn writes the private state, such as live_,
 * that the queries here read. The tally helpers count operations and sequences by name.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

Scene& Component::scene() const {
    return object_->scene();
}

Engine& Component::engine() const {
    return object_->engine();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // This may run onEnable or onDisable before it returns, so enabled_ must already hold the new
    // value.
    engine().refreshComponent(*this);
    noteChanged();
}

void Component::noteChanged() const {
    if (object_) engine().noteChanged(*object_);
}

bool Component::isActiveAndEnabled() const {
    // Reads the engine's last verdict, which also covers the object's active state and the scene,
    // not just the enabled flag.
    return live_;
}

std::string_view Component::typeName() const {
    return info_ ? std::string_view(info_->name) : "(unregistered)";
}

void Component::startSequence(TimedSequence seq) {
    engine().startSequence(*this, std::move(seq));
}

void Component::invoke(std::string_view operation, double delay) {
    engine().invoke(*this, operation, delay);
}

void Component::cancelInvoke(std::string_view operation) {
    engine().cancelInvoke(*this, operation);
}

void Component::cancelAllInvokes() {
    engine().cancelAllInvokes(*this);
}

}  // namespace busline

namespace busline {

void ComponentTally::add(Counts& counts, std::string_view name) {
    auto it = counts.find(name);
    if (it == counts.end()) it = counts.emplace(std::string(name), 0).first;
    ++it->second;
}

int ComponentTally::of(const Counts& counts, std::string_view name) {
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
}

const ComponentTally& Component::tally() const {
    static const ComponentTally none;
    // A component that was never counted shares one empty tally, so reading does not allocate.
    return tally_ ? *tally_ : none;
}

ComponentTally& Component::counting() {
    if (!tally_) tally_ = std::make_unique<ComponentTally>();
    return *tally_;
}

}  // namespace busline
