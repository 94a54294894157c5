/*
 * Answers each engine poll with the next recorded input, once its kind and frame number match.
 */
#include "recording/ReplayInput.h"

#include "platform/core/Engine.h"

namespace busline {

namespace {

std::string pollWords(bool step, unsigned long long frame) {
    return std::string(step ? "a step poll" : "a frame poll") + " in frame " +
           std::to_string(frame);
}

}  // namespace

void ReplayInput::poll(const Engine& engine, StepInput& out) {
    // After the first problem, `out` stays as the caller passed it and next_ stops moving.
    if (!problem_.empty()) return;
    // Messages count records from 1: next_ == 0 reads "record 1".
    const std::string here = file_ + ": record " + std::to_string(next_ + 1) + ": ";
    const std::string asked = pollWords(engine.pollingForStep(), engine.clock().frame());
    // Must precede the lookup below, where next_ == polls_.size() would index past the end.
    if (finished()) {
        problem_ = here + "the game asks for " + asked + " past the last record";
        return;
    }
    const PollRecord& r = polls_[next_];
    if (r.step != engine.pollingForStep() || r.frame != engine.clock().frame()) {
        problem_ = here + "recorded as " + pollWords(r.step, r.frame) + ", the replay asks for " +
                   asked + ": the game went another way than the recorded run";
        return;
    }
    out = r.input;
    ++next_;
}

}  // namespace busline
