// Base for game scripts: `class GameManager : public Script<GameManager>`.
// It records at compile time which frequent callbacks the script overrides,
// so the engine only calls scripts that have work in a given phase.
#pragma once

#include <type_traits>

#include "platform/core/Component.h"

namespace busline {

template <class Derived>
class Script : public Component {
  public:
    unsigned callbacks() const override {
        unsigned mask = 0;
        if (!std::is_same_v<decltype(&Derived::update), decltype(&Component::update)>)
            mask |= kUpdate;
        if (!std::is_same_v<decltype(&Derived::fixedUpdate), decltype(&Component::fixedUpdate)>)
            mask |= kFixedUpdate;
        if (!std::is_same_v<decltype(&Derived::lateUpdate), decltype(&Component::lateUpdate)>)
            mask |= kLateUpdate;
        if (!std::is_same_v<decltype(&Derived::onTriggerEnter),
                            decltype(&Component::onTriggerEnter)> ||
            !std::is_same_v<decltype(&Derived::onTriggerStay),
                            decltype(&Component::onTriggerStay)> ||
            !std::is_same_v<decltype(&Derived::onTriggerExit), decltype(&Component::onTriggerExit)>)
            mask |= kTrigger;
        if (!std::is_same_v<decltype(&Derived::onCollisionEnter),
                            decltype(&Component::onCollisionEnter)> ||
            !std::is_same_v<decltype(&Derived::onCollisionStay),
                            decltype(&Component::onCollisionStay)> ||
            !std::is_same_v<decltype(&Derived::onCollisionExit),
                            decltype(&Component::onCollisionExit)>)
            mask |= kCollision;
        return mask;
    }
};

}  // namespace busline
