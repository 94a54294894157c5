// Timed sequences: routines that run over several frames, written as C++20
// coroutines. A sequence is started on a component (its owner) and forgotten;
// its first step runs at once, inside the call that starts it; it ends by
// itself, or when its owner's object is deactivated or destroyed.
//
//   TimedSequence GameManager::DelayDriver() {
//       co_await waitSeconds(5);
//       BlacknWhite_Panel->setActive(false);
//   }
//   gm->startSequence(gm->DelayDriver());
//
// Waits count game time, so they stretch when the clock runs slow and hold
// while it is paused. Every wait resumes in a later frame than the one it was
// issued in; conditions are tested once per frame.
#pragma once

#include <coroutine>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/ContentError.h"

namespace busline {

class Component;

enum class WaitKind { None, Seconds, Until, NextFrame };

class TimedSequence {
  public:
    // The name of the routine a sequence runs, taken where the coroutine is
    // made. Explicit, so a routine's own arguments never land in it.
    struct Name {
        explicit Name(const char* text) : text(text) {}
        const char* text;
    };

    struct promise_type {
        explicit promise_type(Name routine = Name(__builtin_FUNCTION())) : name(routine.text) {}

        const char* name;  // "DelayDriver": counted per name when it starts and ends
        WaitKind wait = WaitKind::None;
        double resumeAt = 0.0;
        unsigned long long issuedFrame = 0;
        std::function<bool()> condition;
        std::optional<std::string> error;  // the content error that ended it
        // The scheduler's clock, for waits to stamp themselves with.
        const double* now = nullptr;
        const unsigned long long* frame = nullptr;
        Component* owner = nullptr;
        bool running = false;    // inside a resumption right now
        bool cancelled = false;  // its owner went away; ends at its next wait
        // Ended while waiting in the scheduler's per-frame list, which drops
        // and destroys it when it next walks the list.
        bool retired = false;
        unsigned long long order = 0;  // start order, kept by the scheduler
        unsigned slot = 0;             // the scheduler's slot for it

        TimedSequence get_return_object() {
            return TimedSequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = currentErrorText(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    TimedSequence(TimedSequence&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    TimedSequence& operator=(TimedSequence&& o) noexcept;
    TimedSequence(const TimedSequence&) = delete;
    TimedSequence& operator=(const TimedSequence&) = delete;
    ~TimedSequence();

    // Hands the coroutine over to the scheduler.
    Handle release() noexcept {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

  private:
    explicit TimedSequence(Handle h) : h_(h) {}
    Handle h_;
};

namespace detail {
inline void markWait(TimedSequence::promise_type& p, WaitKind kind) {
    p.wait = kind;
    p.issuedFrame = *p.frame;
}
}  // namespace detail

// co_await waitSeconds(s): resume once s seconds of game time have passed.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedSequence::Handle h) const noexcept {
        auto& p = h.promise();
        detail::markWait(p, WaitKind::Seconds);
        p.resumeAt = *p.now + seconds;
    }
    void await_resume() const noexcept {}
};

// co_await waitUntil(pred): resume in the first later frame in which pred holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedSequence::Handle h) noexcept {
        auto& p = h.promise();
        detail::markWait(p, WaitKind::Until);
        p.condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

// co_await nextFrame(): resume in the next frame.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedSequence::Handle h) const noexcept {
        detail::markWait(h.promise(), WaitKind::NextFrame);
    }
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(double seconds) {
    return {seconds};
}
inline WaitUntil waitUntil(std::function<bool()> condition) {
    return {std::move(condition)};
}
inline WaitFrame nextFrame() {
    return {};
}

}  // namespace busline
