// Runs the engine's timed sequences. Each frame, after the per-frame
// callbacks, every waiting sequence whose wait is over is resumed, in the
// order the sequences were started. Sequences started during that pass wait
// for a later frame.
//
// A frame touches only the sequences it may resume: waits on game time sit in
// a queue ordered by the time they end, so the thousands that are still
// waiting cost nothing; waits on a condition or the next frame sit in a list
// in start order and are tested once per frame, and one that waits there
// again keeps its place. The due ones of both kinds are merged by start order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/TimedSequence.h"

namespace busline {

class Component;
class Profiler;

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
    std::function<void(Component&, const std::string&)> onError;
    // Set to the owner around each resumption, so errors raised by engine
    // calls inside a sequence can name the script that runs.
    const Component** current = &nobody_;
    // While set, each step of a sequence is timed for its owner's class.
    Profiler* profiler = nullptr;

  private:
    using Handle = TimedSequence::Handle;
    using Promise = TimedSequence::promise_type;
    // A running sequence holds a slot until its coroutine is destroyed; the
    // generation tells a queued wait of an ended sequence from one of the
    // sequence now using the slot.
    struct Slot {
        Handle handle;
        std::uint32_t generation = 0;
    };
    struct Ticket {
        std::uint64_t order;  // start order
        std::uint32_t slot;
        std::uint32_t generation;
    };
    struct Timed {
        double at;
        Ticket ticket;
    };
    struct EndsLater {
        bool operator()(const Timed& a, const Timed& b) const {
            return a.at != b.at ? a.at > b.at : a.ticket.order > b.ticket.order;
        }
    };

    Handle live(const Ticket& t) const {
        const Slot& s = slots_[t.slot];
        return s.generation == t.generation ? s.handle : Handle{};
    }
    static bool waitsInList(const Promise& p) { return p.wait != WaitKind::Seconds; }
    void collectTimedDue();
    // Resumes the sequence, then files its next wait or ends it; true when
    // `inPlace` and it waits in the list again, where it stays.
    bool resume(Handle h, bool inPlace);
    void file(Handle h, Promise& p);
    void fileListed(Handle h);
    static bool conditionHolds(Promise& p);
    void finish(std::uint32_t slot);
    void retire(Promise& p);
    void release(std::uint32_t slot);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Timed> timed_;    // a heap: the earliest end on top
    std::vector<Handle> listed_;  // condition and next-frame waits, in start order
    std::uint64_t lastListed_ = 0;
    bool listedSorted_ = true;
    std::vector<Ticket> dueTimed_;  // scratch of a pass
    std::vector<Handle> arrivals_;  // listed during a pass, filed after it
    bool passing_ = false;
    std::vector<Timed> notYet_;
    std::uint64_t nextOrder_ = 0;
    const Component* nobody_ = nullptr;
    double now_ = 0.0;
    unsigned long long frame_ = 0;
};

}  // namespace busline
