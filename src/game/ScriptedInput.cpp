#include "game/ScriptedInput.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace busline {

namespace {
// A cue meant for the moment a step begins counts as due although the sum of
// frame times falls a hair short of it.
constexpr double kSlack = 1e-9;
}  // namespace

ScriptedInput::ScriptedInput(std::vector<Cue> cues) : cues_(std::move(cues)) {
    std::stable_sort(cues_.begin(), cues_.end(),
                     [](const Cue& a, const Cue& b) { return a.at < b.at; });
}

void ScriptedInput::poll(const Engine& engine, StepInput& out) {
    const double now = engine.clock().time() + kSlack;
    for (; next_ < cues_.size() && cues_[next_].at <= now; ++next_) {
        const StepInput& in = cues_[next_].input;
        drive_ = in.drive;
        out.presses.insert(out.presses.end(), in.presses.begin(), in.presses.end());
        out.keys.insert(out.keys.end(), in.keys.begin(), in.keys.end());
    }
    out.drive = drive_;
}

}  // namespace busline
