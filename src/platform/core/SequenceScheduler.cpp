#include "platform/core/SequenceScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/ExactSum.h"

namespace busline {

namespace {
template <class T>
bool byStartOrder(const T& a, const T& b) {
    return a.order < b.order;
}
}  // namespace

SequenceScheduler::~SequenceScheduler() {
    // Owners may already be gone here; only the coroutine frames are ours.
    for (Slot& s : slots_)
        if (s.handle) s.handle.destroy();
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

void SequenceScheduler::start(TimedSequence seq, Component& owner) {
    Handle h = seq.release();
    if (!h) return;
    auto& p = h.promise();
    p.now = &now_;
    p.frame = &frame_;
    p.owner = &owner;
    std::uint32_t slot;
    if (freeSlots_.empty()) {
        slot = std::uint32_t(slots_.size());
        slots_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    slots_[slot].handle = h;
    ++owner.sequences_;
    ComponentTally::add(owner.counting().sequenceStarts, p.name);
    const Component* previous = *current;
    *current = &owner;
    resume({nextOrder_++, slot, slots_[slot].generation});
    *current = previous;
}

void SequenceScheduler::resume(const Ticket& t) {
    const Handle h = live(t);
    auto& p = h.promise();
    if (p.wait == WaitKind::Until && !conditionHolds(p)) {
        file(t, p);
        return;
    }
    p.wait = WaitKind::None;
    if (!p.error) {
        p.running = true;
        h.resume();  // may start sequences, so slots_ may move
        p.running = false;
    }
    if (h.done() || p.error || p.cancelled)
        finish(t.slot);
    else
        file(t, p);
}

void SequenceScheduler::file(const Ticket& t, TimedSequence::promise_type& p) {
    if (p.wait == WaitKind::Seconds) {
        timed_.push_back({p.resumeAt, t});
        std::push_heap(timed_.begin(), timed_.end(), EndsLater{});
        return;
    }
    if (!polled_.empty() && polled_.back().order > t.order) polledSorted_ = false;
    polled_.push_back(t);
}

void SequenceScheduler::finish(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.handle) return;
    auto& p = s.handle.promise();
    const auto error = p.error;
    const bool ended = s.handle.done() && !error;
    const char* name = p.name;
    Component* owner = p.owner;
    s.handle.destroy();
    s.handle = nullptr;
    ++s.generation;
    freeSlots_.push_back(slot);
    --owner->sequences_;
    if (ended) ComponentTally::add(owner->counting().sequenceEnds, name);
    if (error && onError) onError(*owner, error);
}

void SequenceScheduler::collectTimedDue() {
    dueTimed_.clear();
    notYet_.clear();
    while (!timed_.empty() && timed_.front().at <= now_ + kTimeTolerance) {
        std::pop_heap(timed_.begin(), timed_.end(), EndsLater{});
        const Timed item = timed_.back();
        timed_.pop_back();
        const Handle h = live(item.ticket);
        if (!h) continue;  // ended meanwhile
        const auto& p = h.promise();
        // A wait issued in this frame ends in a later one, however short.
        if (p.issuedFrame >= frame_)
            notYet_.push_back(item);
        else
            dueTimed_.push_back(item.ticket);
    }
    for (const Timed& item : notYet_) {
        timed_.push_back(item);
        std::push_heap(timed_.begin(), timed_.end(), EndsLater{});
    }
    std::sort(dueTimed_.begin(), dueTimed_.end(), byStartOrder<Ticket>);
}

void SequenceScheduler::resumeDue() {
    collectTimedDue();
    if (!polledSorted_) std::stable_sort(polled_.begin(), polled_.end(), byStartOrder<Ticket>);
    polledSorted_ = true;
    // Waits filed during the pass go to a fresh list; the pass walks the old one.
    passPolled_.clear();
    passPolled_.swap(polled_);
    const Component* previous = *current;
    size_t a = 0, b = 0;
    while (a < dueTimed_.size() || b < passPolled_.size()) {
        const bool timed = b == passPolled_.size() ||
                           (a < dueTimed_.size() && dueTimed_[a].order < passPolled_[b].order);
        const Ticket t = timed ? dueTimed_[a++] : passPolled_[b++];
        const Handle h = live(t);
        if (!h) continue;
        auto& p = h.promise();
        if (!timed && p.issuedFrame >= frame_) {
            file(t, p);
            continue;
        }
        *current = p.owner;
        resume(t);
    }
    *current = previous;
}

void SequenceScheduler::cancelOwnedBy(const Component& owner) {
    if (owner.sequences_ == 0) return;
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        const Handle h = slots_[i].handle;
        if (!h) continue;
        auto& p = h.promise();
        if (p.owner != &owner || p.cancelled) continue;
        p.cancelled = true;
        // A sequence that deactivates its own object ends at its next wait;
        // it cannot be destroyed while it is running.
        if (!p.running) finish(i);
    }
}

void SequenceScheduler::cancelAll() {
    for (Slot& s : slots_) {
        if (!s.handle) continue;
        --s.handle.promise().owner->sequences_;
        s.handle.destroy();
    }
    slots_.clear();
    freeSlots_.clear();
    timed_.clear();
    polled_.clear();
    polledSorted_ = true;
}

size_t SequenceScheduler::running() const {
    return size_t(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) {
        return s.handle && !s.handle.promise().cancelled;
    }));
}

}  // namespace busline
