#include "platform/core/SequenceScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace busline {

namespace {
// Game time is summed in doubles; a wait that ends "at" a frame boundary must
// not slip a frame because of rounding.
constexpr double kTimeTolerance = 1e-9;
}  // namespace

SequenceScheduler::~SequenceScheduler() {
    // Owners may already be gone here; only the coroutine frames are ours.
    for (Handle& h : entries_)
        if (h) h.destroy();
}

bool SequenceScheduler::due(const TimedSequence::promise_type& p) const {
    if (p.cancelled || p.issuedFrame >= frame_) return false;
    // A condition is tested in resume(), where its errors are caught.
    return p.wait != WaitKind::Seconds || now_ + kTimeTolerance >= p.resumeAt;
}

bool SequenceScheduler::conditionHolds(TimedSequence::promise_type& p) {
    try {
        if (!p.condition()) return false;
    } catch (...) {
        p.error = std::current_exception();
    }
    p.condition = nullptr;
    return true;
}

// Inlined into the per-frame pass, which is the engine's second hottest loop.
[[gnu::always_inline]] inline bool SequenceScheduler::resume(size_t index) {
    // The list may grow while the step starts other sequences, but indexes
    // stay valid: nothing is removed from it during a pass.
    const Handle h = entries_[index];
    auto& p = h.promise();
    if (p.wait == WaitKind::Until && !conditionHolds(p)) return true;
    p.wait = WaitKind::None;
    if (!p.error) {
        p.running = true;
        h.resume();
        p.running = false;
    }
    if (h.done() || p.error || p.cancelled) {
        finish(entries_[index]);
        return false;
    }
    return true;
}

void SequenceScheduler::start(TimedSequence seq, Component& owner) {
    Handle h = seq.release();
    if (!h) return;
    auto& p = h.promise();
    p.now = &now_;
    p.frame = &frame_;
    p.owner = &owner;
    entries_.push_back(h);
    ++owner.sequences_;
    ++passDepth_;
    const Component* previous = *current;
    *current = &owner;
    resume(entries_.size() - 1);
    *current = previous;
    --passDepth_;
    if (passDepth_ == 0) compact();
}

void SequenceScheduler::finish(Handle& h) {
    if (!h) return;
    auto error = h.promise().error;
    Component* owner = h.promise().owner;
    h.destroy();
    h = nullptr;
    ++finished_;
    --owner->sequences_;
    if (error && onError) onError(*owner, error);
}

void SequenceScheduler::resumeDue() {
    ++passDepth_;
    const Component* previous = *current;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        const Handle h = entries_[i];
        if (!h || !due(h.promise())) continue;
        *current = h.promise().owner;
        resume(i);
    }
    *current = previous;
    --passDepth_;
    if (passDepth_ == 0) compact();
}

void SequenceScheduler::cancelOwnedBy(const Component& owner) {
    if (owner.sequences_ == 0) return;
    for (Handle& h : entries_) {
        if (!h) continue;
        auto& p = h.promise();
        if (p.owner != &owner || p.cancelled) continue;
        p.cancelled = true;
        // A sequence that deactivates its own object ends at its next wait;
        // it cannot be destroyed while it is running.
        if (!p.running) finish(h);
    }
}

void SequenceScheduler::cancelAll() {
    for (Handle& h : entries_) {
        if (!h) continue;
        --h.promise().owner->sequences_;
        h.destroy();
    }
    entries_.clear();
    finished_ = 0;
}

size_t SequenceScheduler::running() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(),
                                [](const Handle& h) { return h && !h.promise().cancelled; }));
}

void SequenceScheduler::compact() {
    if (finished_ == 0) return;
    std::erase(entries_, Handle{});
    finished_ = 0;
}

}  // namespace busline
