/*
 * Physics contacts drive this vehicle's stop and start. Each step in contact with the player
 * pauses the path mover and the wheels together, and the end of a contact starts a timed sequence
 * that sets both going again. The flag behind driving() changes along with them.
 */
#include "bus_events/AI.h"

#include "bus_events/RotateCheckpoint.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"
#include "platform/paths/PathMover.h"

namespace busline {

namespace {
constexpr const char* kPlayer = "Player";
constexpr double kDriveOnDelay = 6.0;  // seconds after a contact ends
}  // namespace

void AI::describe(ScriptType<AI>& t) {
    t.field("power", &AI::power)
        .field("Wheelss", &AI::Wheelss)
        .sequence("DelayDriveOn", &AI::DelayDriveOn);
    t.expectFilled("Wheelss").expectComponent("Wheelss", "RotateCheckpoint").expectTags({kPlayer});
}

void AI::onStart() {
    // Only the flag is set here; the mover and the wheels keep the state the scene gave them.
    isPause = true;
}

void AI::onCollisionStay(SceneObject& other) {
    if (!other.compareTag(kPlayer)) return;
    engine().log().write("AI is Colliding......");
    isPause = false;
    object().require<PathMover>("PathMover").pause(0.0f);
    spinWheels(false);
}

void AI::onCollisionExit(SceneObject& other) {
    // A new contact does not cancel a running wait: contacts ending at 10 s and 12 s resume the
    // vehicle at 16 s and again at 18 s.
    if (other.compareTag(kPlayer)) startSequence(DelayDriveOn());
}

TimedSequence AI::DelayDriveOn() {
    co_await waitSeconds(kDriveOnDelay);
    object().require<PathMover>("PathMover").resume();
    spinWheels(true);
    isPause = true;
}

void AI::spinWheels(bool on) {
    for (ObjectRef& wheel : Wheelss)
        wheel->require<RotateCheckpoint>("RotateCheckpoint").setEnabled(on);
}

}  // namespace busline
