// A player written in advance: a list of cues, each at a moment of game time.
// From its moment on, a cue's drive holds until the next cue's; its presses
// and keys are given once, at the first poll at or after its moment (a step
// poll or, while the game is paused, a frame poll). Cues are sorted by time;
// cues of the same moment keep their order. For tests and scripted runs.
#pragma once

#include <vector>

#include "platform/core/InputSource.h"

namespace busline {

class ScriptedInput : public InputSource {
  public:
    struct Cue {
        double at = 0.0;  // seconds of game time
        StepInput input;
    };

    explicit ScriptedInput(std::vector<Cue> cues);

    void poll(const Engine& engine, StepInput& out) override;
    bool finished() const { return next_ == cues_.size(); }

  private:
    std::vector<Cue> cues_;
    size_t next_ = 0;
    DriveInput drive_;
};

}  // namespace busline
