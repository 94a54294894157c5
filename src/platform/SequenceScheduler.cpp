#include "platform/SequenceScheduler.h"

#include <algorithm>

#include "platform/Component.h"

namespace busline {

namespace {
// Game time is summed in doubles; a wait that ends "at" a frame boundary must
// not slip a frame because of rounding.
constexpr double kTimeTolerance = 1e-9;
}  // namespace

SequenceScheduler::~SequenceScheduler() {
    // Owners may already be gone here; only the coroutine frames are ours.
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

void SequenceScheduler::start(TimedSequence seq, Component& owner) {
    TimedSequence::Handle h = seq.release();
    if (!h) return;
    h.promise().scheduler = this;
    entries_.push_back({h, &owner, false});
    ++owner.sequences_;
    const size_t index = entries_.size() - 1;
    ++passDepth_;
    resume(index);
    --passDepth_;
    if (passDepth_ == 0) compact();
}

bool SequenceScheduler::due(const TimedSequence::promise_type& p) const {
    if (p.issuedFrame >= frame_) return false;
    switch (p.wait) {
        case WaitKind::Seconds:
            return now_ + kTimeTolerance >= p.resumeAt;
        case WaitKind::Until:
            return true;  // tested in resume(), where errors are caught
        case WaitKind::NextFrame:
        case WaitKind::None:
            return true;
    }
    return true;
}

bool SequenceScheduler::resume(size_t index) {
    // Entries may move when the step starts other sequences, but indexes stay
    // valid: nothing is removed from the list during a pass.
    const TimedSequence::Handle h = entries_[index].handle;
    Component* owner = entries_[index].owner;
    auto& p = h.promise();
    if (onEnter) onEnter(owner);
    if (p.wait == WaitKind::Until) {
        bool ready = false;
        try {
            ready = p.condition();
        } catch (...) {
            p.error = std::current_exception();
        }
        if (!ready && !p.error) {
            if (onEnter) onEnter(nullptr);
            return true;
        }
        p.condition = nullptr;
    }
    p.wait = WaitKind::None;
    if (!p.error) {
        executing_.push_back(h);
        h.resume();
        executing_.pop_back();
    }
    if (onEnter) onEnter(nullptr);
    Entry& e = entries_[index];
    if (!e.handle) return false;
    if (h.done() || p.error || e.cancelled) {
        finish(e);
        return false;
    }
    return true;
}

void SequenceScheduler::finish(Entry& e) {
    if (!e.handle) return;
    auto error = e.handle.promise().error;
    Component* owner = e.owner;
    e.handle.destroy();
    e.handle = nullptr;
    --owner->sequences_;
    if (error && onError) onError(*owner, error);
}

void SequenceScheduler::resumeDue() {
    ++passDepth_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        if (!e.handle || e.cancelled || !due(e.handle.promise())) continue;
        resume(i);
    }
    --passDepth_;
    if (passDepth_ == 0) compact();
}

void SequenceScheduler::cancelOwnedBy(const Component& owner) {
    if (owner.sequences_ == 0) return;
    for (Entry& e : entries_) {
        if (e.owner != &owner || !e.handle || e.cancelled) continue;
        e.cancelled = true;
        // A sequence that deactivates its own object ends at its next wait;
        // it cannot be destroyed while it is running.
        const bool running =
            std::find(executing_.begin(), executing_.end(), e.handle) != executing_.end();
        if (!running) finish(e);
    }
}

void SequenceScheduler::cancelAll() {
    for (Entry& e : entries_) {
        if (!e.handle) continue;
        e.handle.destroy();
        e.handle = nullptr;
        --e.owner->sequences_;
    }
    entries_.clear();
}

size_t SequenceScheduler::running() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(),
                                [](const Entry& e) { return e.handle && !e.cancelled; }));
}

void SequenceScheduler::compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

}  // namespace busline
