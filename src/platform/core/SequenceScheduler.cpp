#include "platform/core/SequenceScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/ExactSum.h"
#include "platform/core/Profiler.h"

namespace busline {

SequenceScheduler::~SequenceScheduler() {
    // Owners may already be gone here; only the coroutine frames are ours.
    for (Slot& s : slots_)
        if (s.handle) s.handle.destroy();
}

bool SequenceScheduler::conditionHolds(Promise& p) {
    bool holds = false;
    p.error = errorRaisedBy([&] { holds = p.condition(); });
    if (!holds && !p.error) return false;
    p.condition = nullptr;
    return true;
}

[[gnu::always_inline]] inline void SequenceScheduler::file(Handle h, Promise& p) {
    if (!waitsInList(p)) {
        timed_.push_back({p.resumeAt, {p.order, p.slot, slots_[p.slot].generation}});
        std::push_heap(timed_.begin(), timed_.end(), EndsLater{});
        return;
    }
    if (passing_) {
        arrivals_.push_back(h);
        return;
    }
    fileListed(h);
}

void SequenceScheduler::fileListed(Handle h) {
    const std::uint64_t order = h.promise().order;
    if (order < lastListed_) listedSorted_ = false;
    lastListed_ = order;
    listed_.push_back(h);
}

// Inlined into the per-frame pass, which is the engine's second hottest loop.
// A sequence resumed from the list that waits in the list again stays where
// it is (returns true when `inPlace` asks for that); any other next wait is
// filed.
[[gnu::always_inline]] inline bool SequenceScheduler::resume(Handle h, bool inPlace) {
    auto& p = h.promise();
    if (p.wait == WaitKind::Until && !conditionHolds(p)) {
        if (inPlace) return true;
        file(h, p);
        return false;
    }
    p.wait = WaitKind::None;
    if (!p.error) {
        p.running = true;
        if (profiler) {
            const Component& owner = *p.owner;
            const auto started = Profiler::Clock::now();
            h.resume();
            profiler->addScript(owner, Profiler::Clock::now() - started);
        } else {
            h.resume();  // may start sequences, so slots_ may move
        }
        p.running = false;
    }
    if (h.done() || p.error || p.cancelled) {
        finish(p.slot);
        return false;
    }
    if (inPlace && waitsInList(p)) return true;
    file(h, p);
    return false;
}

void SequenceScheduler::start(TimedSequence seq, Component& owner) {
    Handle h = seq.release();
    if (!h) return;
    auto& p = h.promise();
    p.now = &now_;
    p.frame = &frame_;
    p.owner = &owner;
    p.order = nextOrder_++;
    if (freeSlots_.empty()) {
        p.slot = std::uint32_t(slots_.size());
        slots_.emplace_back();
    } else {
        p.slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    slots_[p.slot].handle = h;
    ++owner.sequences_;
    ComponentTally::add(owner.counting().sequenceStarts, p.name);
    const Component* previous = *current;
    *current = &owner;
    resume(h, false);
    *current = previous;
}

void SequenceScheduler::finish(std::uint32_t slot) {
    auto& p = slots_[slot].handle.promise();
    const std::optional<std::string> error = std::move(p.error);
    const bool ended = slots_[slot].handle.done() && !error;
    const char* name = p.name;
    Component* owner = p.owner;
    release(slot);
    --owner->sequences_;
    if (ended) ComponentTally::add(owner->counting().sequenceEnds, name);
    if (error && onError) onError(*owner, *error);
}

void SequenceScheduler::retire(Promise& p) {
    p.cancelled = true;
    p.retired = true;
    --p.owner->sequences_;
    p.owner = nullptr;
}

void SequenceScheduler::release(std::uint32_t slot) {
    Slot& s = slots_[slot];
    s.handle.destroy();
    s.handle = nullptr;
    ++s.generation;
    freeSlots_.push_back(slot);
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
        // A wait issued in this frame ends in a later one, however short.
        if (h.promise().issuedFrame >= frame_)
            notYet_.push_back(item);
        else
            dueTimed_.push_back(item.ticket);
    }
    for (const Timed& item : notYet_) {
        timed_.push_back(item);
        std::push_heap(timed_.begin(), timed_.end(), EndsLater{});
    }
    std::sort(dueTimed_.begin(), dueTimed_.end(),
              [](const Ticket& a, const Ticket& b) { return a.order < b.order; });
}

void SequenceScheduler::resumeDue() {
    collectTimedDue();
    if (!listedSorted_)
        std::stable_sort(listed_.begin(), listed_.end(),
                         [](Handle a, Handle b) { return a.promise().order < b.promise().order; });
    listedSorted_ = true;
    // The list is walked and compacted in place: a sequence that waits in it
    // again keeps its place. Waits filed in it during the pass by others
    // (sequences started, or resumed from the timed queue) arrive after it.
    passing_ = true;
    const Component* previous = *current;
    // The listed waits in start order, with the due timed ones slotted in
    // before the first listed one started after them. A listed sequence is
    // never destroyed during the pass (cancelling one only retires it), so
    // its promise stays readable while earlier ones resume.
    size_t a = 0;
    const size_t timedCount = dueTimed_.size();
    auto resumeTimedBefore = [&](std::uint64_t order) {
        for (; a < timedCount && dueTimed_[a].order < order; ++a)
            if (const Handle h = live(dueTimed_[a])) {
                *current = h.promise().owner;
                resume(h, false);
            }
    };
    size_t kept = 0;
    const size_t count = listed_.size();
    for (size_t i = 0; i < count; ++i) {
        const Handle h = listed_[i];
        auto& p = h.promise();
        if (a < timedCount) resumeTimedBefore(p.order);
        if (p.retired) {
            release(p.slot);
        } else if (p.issuedFrame >= frame_) {
            listed_[kept++] = h;
        } else {
            *current = p.owner;
            if (resume(h, true)) listed_[kept++] = h;
        }
    }
    resumeTimedBefore(UINT64_MAX);
    *current = previous;
    passing_ = false;
    listed_.resize(kept);
    lastListed_ = kept ? listed_.back().promise().order : 0;
    for (const Handle h : arrivals_) fileListed(h);
    arrivals_.clear();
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
        // it cannot be destroyed while it is running. One in the per-frame
        // list leaves it when the list is next walked.
        if (p.running) continue;
        if (waitsInList(p))
            retire(p);
        else
            finish(i);
    }
}

void SequenceScheduler::cancelAll() {
    for (Slot& s : slots_) {
        if (!s.handle) continue;
        if (Component* owner = s.handle.promise().owner) --owner->sequences_;
        s.handle.destroy();
    }
    slots_.clear();
    freeSlots_.clear();
    timed_.clear();
    listed_.clear();
    arrivals_.clear();
    lastListed_ = 0;
    listedSorted_ = true;
}

size_t SequenceScheduler::running() const {
    return size_t(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) {
        return s.handle && !s.handle.promise().cancelled;
    }));
}

}  // namespace busline
