/*
 * Lets the wrapped player fill `out` first, then records exactly what the engine gets.
 */
#include "recording/RecordingInput.h"

#include "platform/core/Engine.h"

namespace busline {

void RecordingInput::poll(const Engine& engine, StepInput& out) {
    if (player_) player_->poll(engine, out);
    writer_.write({engine.pollingForStep(), engine.clock().frame(), out});
}

}  // namespace busline
