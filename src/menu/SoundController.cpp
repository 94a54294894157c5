/*
 * Sets the engine's audio pause on enable and clears it on disable, whatever it was before.
 */
#include "menu/SoundController.h"

#include "platform/core/Engine.h"

namespace busline {

void SoundController::describe(ScriptType<SoundController>&) {}

void SoundController::onEnable() {
    engine().setAudioPaused(true);
}

void SoundController::onDisable() {
    engine().setAudioPaused(false);
}

}  // namespace busline
