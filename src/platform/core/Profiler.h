// Where a frame's time goes, for a content author: wall time per engine phase
// (the frame order of Engine.h), per script class (every callback, sequence
// step, delayed call and contact callback of that class), and per frame, with
// the frame times' percentiles.
//
// The engine profiles only while a profiler is attached
// (Engine::setProfiler); detached, each phase costs one test of a null
// pointer and no clock is read. Attached, the clock is read around every
// phase and every script call, which costs a few tens of nanoseconds each.
//
//   Profiler profiler;
//   engine.setProfiler(&profiler);
//   ... frames ...
//   std::cout << Profile::table(profiler.profile());
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace busline {

class Component;
struct ScriptInfo;

// The engine's phases, in frame order.
enum class Phase {
    SceneLoad,    // a pending scene load: the old scene torn down, the new one built
    Start,        // onStart of components activated since the last frame
    Input,        // the player's input source asked for its input
    FixedUpdate,  // fixedUpdate of the scripts, before each physics step
    Physics,      // the physics backend's step and its touching pairs
    Contacts,     // trigger and collision events turned out and delivered
    Update,       // update of the scripts
    Sequences,    // timed sequences and delayed calls whose wait is over
    LateUpdate,   // lateUpdate of the scripts
    Render,       // the render hook: a renderer, or a headless narrator
    Destroy,      // objects destroyed this frame
    // After the engine's frame, timed by a window: handing the drawn frame to
    // the display. Software rendering does its drawing here.
    Swap,
};
inline constexpr int kPhaseCount = int(Phase::Swap) + 1;

// The profile as data, for a table printed at the end of a run or shown live.
struct Profile {
    struct Row {
        std::string name;
        long long calls = 0;   // times the phase ran, or callbacks of the class timed
        double seconds = 0.0;  // wall seconds in all
    };
    long long frames = 0;
    double frameSeconds = 0.0;  // wall seconds of all frames
    // Frame wall time, in seconds: median, 99th percentile and the longest.
    double p50 = 0.0;
    double p99 = 0.0;
    double worst = 0.0;
    std::vector<Row> phases;   // frame order, then "other" (the frame outside every phase)
    std::vector<Row> scripts;  // most time first

    // The profile as a plain-text table: phases, scripts, frame percentiles.
    static std::string table(const Profile& profile);
};

class Profiler {
  public:
    using Clock = std::chrono::steady_clock;

    void beginFrame() { frameStart_ = Clock::now(); }
    void endFrame();
    // For a host whose frame holds more than the engine's (a window: events,
    // the engine's frame, the buffer swap), called as each of its frames
    // ends: from the second call on, frames are timed from one call to the
    // next (swap to swap) instead of by the engine's frame.
    void hostFrameDone();

    void addPhase(Phase phase, Clock::duration took);
    void addScript(const Component& c, Clock::duration took);

    // Everything measured so far.
    Profile profile() const;
    // Forgets what was measured; a host's frame timing runs on (the next
    // frame is timed from the host's last frame end). A fresh Profiler
    // starts over.
    void clear();
    // Takes in what `other` measured, as if this one had been attached then:
    // a live view can measure a second at a time and still keep the run's whole.
    void add(const Profiler& other);

  private:
    struct Tally {
        long long calls = 0;
        Clock::duration took{};
    };
    Clock::time_point frameStart_{};
    bool hostTimed_ = false;
    Clock::time_point lastHostFrame_{};
    Tally phases_[kPhaseCount];
    // Keyed by the class's registration; a component registered under no
    // name is counted under its C++ type's name instead.
    std::unordered_map<const ScriptInfo*, Tally> scripts_;
    std::unordered_map<const ScriptInfo*, std::string> names_;
    std::vector<Clock::duration> frames_;
};

// Times one phase when a profiler is attached; otherwise reads no clock.
class PhaseTimer {
  public:
    PhaseTimer(Profiler* profiler, Phase phase)
        : profiler_(profiler),
          phase_(phase),
          start_(profiler ? Profiler::Clock::now() : Profiler::Clock::time_point{}) {}
    PhaseTimer(const PhaseTimer&) = delete;
    PhaseTimer& operator=(const PhaseTimer&) = delete;
    ~PhaseTimer() {
        if (profiler_) profiler_->addPhase(phase_, Profiler::Clock::now() - start_);
    }

  private:
    Profiler* profiler_;
    Phase phase_;
    Profiler::Clock::time_point start_;
};

}  // namespace busline
