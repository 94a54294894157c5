// Records a player: passes every poll on to the source it wraps (none: a run
// with no player, whose polls are recorded all the same) and writes what it
// gave, with whether the engine polled for a step or for a frame.
#pragma once

#include "platform/core/InputSource.h"
#include "recording/RecordingWriter.h"

namespace busline {

class RecordingInput : public InputSource {
  public:
    RecordingInput(InputSource* player, RecordingWriter& writer)
        : player_(player), writer_(writer) {}

    void poll(const Engine& engine, StepInput& out) override;

  private:
    InputSource* player_;
    RecordingWriter& writer_;
};

}  // namespace busline
