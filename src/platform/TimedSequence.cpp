/*
 * Owns a coroutine frame until it is released, and records in the promise what a suspended
 * sequence waits for. SequenceScheduler reads that record to decide when to resume.
 */
#include "platform/TimedSequence.h"

#include "platform/SequenceScheduler.h"

namespace busline {

TimedSequence& TimedSequence::operator=(TimedSequence&& o) noexcept {
    // Without this test a self-move would destroy the frame it should keep.
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

TimedSequence::~TimedSequence() {
    if (h_) h_.destroy();
}

namespace {
void markWait(TimedSequence::promise_type& p, WaitKind kind) {
    p.wait = kind;
    // The scheduler resumes only in a later frame than this one, so even a wait of 0 seconds lasts
    // until then.
    p.issuedFrame = p.scheduler ? p.scheduler->frame() : 0;
}
}  // namespace

void WaitSeconds::await_suspend(TimedSequence::Handle h) const noexcept {
    auto& p = h.promise();
    markWait(p, WaitKind::Seconds);
    p.resumeAt = (p.scheduler ? p.scheduler->now() : 0.0) + seconds;
}

void WaitUntil::await_suspend(TimedSequence::Handle h) noexcept {
    auto& p = h.promise();
    markWait(p, WaitKind::Until);
    p.condition = std::move(condition);
}

void WaitFrame::await_suspend(TimedSequence::Handle h) const noexcept {
    markWait(h.promise(), WaitKind::NextFrame);
}

}  // namespace busline
