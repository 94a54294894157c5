/*
 * Applies one fixed turn about a local axis in each update, with the speed and axis flags
 * registered by name.
 */
#include "bus_events/RotateCheckpoint.h"

#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

void RotateCheckpoint::describe(ScriptType<RotateCheckpoint>& t) {
    t.field("rotateSpeed", &RotateCheckpoint::rotateSpeed)
        .field("rotateX", &RotateCheckpoint::rotateX)
        .field("rotateY", &RotateCheckpoint::rotateY)
        .field("rotateZ", &RotateCheckpoint::rotateZ);
}

void RotateCheckpoint::update() {
    // With rotateX and rotateY both set, only the X turn runs; with no flag set the object stays
    // still.
    if (rotateX)
        object().rotateLocal(Vec3{1, 0, 0}, rotateSpeed);
    else if (rotateY)
        object().rotateLocal(Vec3{0, 1, 0}, rotateSpeed);
    else if (rotateZ)
        object().rotateLocal(Vec3{0, 0, 1}, rotateSpeed);
}

}  // namespace busline
