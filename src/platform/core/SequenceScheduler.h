// Runs the engine's timed sequences. Each frame, after the per-frame
// callbacks, every waiting sequence whose wait is over is resumed, in the
// order the sequences were started. Sequences started during that pass wait
// for a later frame.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

#include "platform/core/TimedSequence.h"

namespace busline {

class Component;

class SequenceScheduler {
  public:
    SequenceScheduler() = default;
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;
    ~SequenceScheduler();

    // Runs the first step of `seq` now and keeps it if it waits.
    void start(TimedSequence seq, Component& owner);
    // Resumes every sequence whose wait is over at this game time and frame.
    void resumeDue();
    // Ends every sequence owned by `owner` (its object was deactivated or destroyed).
    void cancelOwnedBy(const Component& owner);
    void cancelAll();

    void setNow(double gameTime, unsigned long long frame) {
        now_ = gameTime;
        frame_ = frame;
    }
    double now() const { return now_; }
    unsigned long long frame() const { return frame_; }
    size_t running() const;

    // Called when a sequence ends with an exception (a content error).
    std::function<void(Component&, std::exception_ptr)> onError;
    // Set to the owner around each resumption, so errors raised by engine
    // calls inside a sequence can name the script that runs.
    const Component** current = &nobody_;

  private:
    using Handle = TimedSequence::Handle;
    bool due(const TimedSequence::promise_type& p) const;
    // Resumes the sequence at `index`; returns false when it has finished.
    bool resume(size_t index);
    static bool conditionHolds(TimedSequence::promise_type& p);
    void finish(Handle& h);
    void compact();

    // The running sequences in start order; a finished one leaves an empty
    // handle until the end of the pass. Owner, wait and flags live in each
    // coroutine's promise, so a pass touches little besides the coroutines.
    std::vector<Handle> entries_;
    const Component* nobody_ = nullptr;
    double now_ = 0.0;
    unsigned long long frame_ = 0;
    int passDepth_ = 0;
    size_t finished_ = 0;  // empty handles waiting for compaction
};

}  // namespace busline
