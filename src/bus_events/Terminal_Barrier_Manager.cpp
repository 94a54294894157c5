/*
 * Drives a gate through two animator flags, which hold all of its state. Staying in the volume
 * raises the open flag, and leaving it swaps the flags and starts a timed sequence that lowers the
 * close flag again. Objects without the player tag are ignored.
 */
#include "bus_events/Terminal_Barrier_Manager.h"

#include "platform/core/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

namespace {
constexpr const char* kPlayer = "Player";
constexpr double kCloseHold = 3.0;  // seconds "Close_Barrier" stays up after an exit
}  // namespace

void Terminal_Barrier_Manager::describe(ScriptType<Terminal_Barrier_Manager>& t) {
    t.sequence("Reset_Animator", &Terminal_Barrier_Manager::Reset_Animator);
    t.expectTags({kPlayer});
}

void Terminal_Barrier_Manager::onTriggerStay(SceneObject& other) {
    // Repeating this at every step is harmless, as the flag simply stays up.
    if (other.compareTag(kPlayer)) gate().setBool("Open_Barrier", true);
}

void Terminal_Barrier_Manager::onTriggerExit(SceneObject& other) {
    if (!other.compareTag(kPlayer)) return;
    Animator& animator = gate();
    animator.setBool("Open_Barrier", false);
    animator.setBool("Close_Barrier", true);
    startSequence(Reset_Animator());
}

TimedSequence Terminal_Barrier_Manager::Reset_Animator() {
    co_await waitSeconds(kCloseHold);
    gate().setBool("Close_Barrier", false);
}

// Looked up on each call, so no reference is kept across the wait.
Animator& Terminal_Barrier_Manager::gate() const {
    return object().require<Animator>("Animator");
}

}  // namespace busline
