/*
 * Adds a small rotation per update, scaled by the clock's time step so that the speed does not
 * depend on the frame rate.
 */
#include "menu/Turntable.h"

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

void Turntable::describe(ScriptType<Turntable>& t) {
    t.field("degreesPerSecond", &Turntable::degreesPerSecond);
}

void Turntable::update() {
    const float turn = degreesPerSecond * engine().clock().deltaTime();
    // The new turn multiplies from the left, so a tilted object still turns about the upright
    // axis; 20 degrees per second over 0.02 s adds 0.4 degrees.
    object().setLocalRotation(glm::angleAxis(glm::radians(turn), kWorldUp) *
                              object().localRotation());
}

}  // namespace busline
