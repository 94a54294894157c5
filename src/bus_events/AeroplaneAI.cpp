/*
 * Flies an object to a target point in per-frame steps once its flag is set. Each flying frame
 * moves, turns and then tests the distance, and ends either by hiding the aeroplane or by
 * publishing its cue.
 */
#include "bus_events/AeroplaneAI.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

void AeroplaneAI::describe(ScriptType<AeroplaneAI>& t) {
    t.field("MoveToPoint", &AeroplaneAI::MoveToPoint)
        .field("Speed", &AeroplaneAI::Speed)
        .field("BusDistance", &AeroplaneAI::BusDistance)
        .field("MoveTo", &AeroplaneAI::MoveTo)
        .field("Aeroplane", &AeroplaneAI::Aeroplane)
        .op("MoveToward", &AeroplaneAI::MoveToward);
    // update() dereferences both references without a check, so both must be filled.
    t.expectFilled("MoveToPoint").expectFilled("Aeroplane");
}

void AeroplaneAI::MoveToward() {
    MoveTo = true;
}

void AeroplaneAI::update() {
    if (!MoveTo) return;
    const Vec3 target = MoveToPoint->position();
    SceneObject& plane = object();
    // Scaling by the frame's time keeps the pace independent of frame rate: speed 20 over 0.02 s
    // is a step of 0.4 units.
    plane.moveTowards(target, Speed * engine().clock().deltaTime());
    plane.lookAt(target);
    // The distance is taken after the move, so the frame of arrival hides the aeroplane and gives
    // no cue.
    if (glm::distance(plane.position(), target) <= BusDistance)
        Aeroplane->setActive(false);
    else
        engine().published().cue("aeroplane");
}

}  // namespace busline
