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
    engine().refreshComponent(*this);
}

bool Component::isActiveAndEnabled() const {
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
