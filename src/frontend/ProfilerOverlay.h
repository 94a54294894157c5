// The profiler's table live in the window (F3): milliseconds per frame and
// share of the frame per engine phase and per script class, averaged over
// about a second of real time, and the frame time's p50, p99 and worst, in a
// small see-through panel at the top left, beside the minimap and clear of
// the steering and the pedals. It takes no clicks.
//
// The engine's profiler is attached only while the table shows, so hidden
// it costs nothing; when the whole run's profile is wanted as well
// (`busline play --profile`) it stays attached from the start and the table
// only shows or hides.
#pragma once

#include "frontend/ScreenLayout.h"
#include "platform/core/Profiler.h"

struct ImFont;

namespace busline {
class Engine;
}

namespace busline::frontend {

class ProfilerOverlay {
  public:
    explicit ProfilerOverlay(Engine& engine) : engine_(engine) {}
    ProfilerOverlay(const ProfilerOverlay&) = delete;
    ProfilerOverlay& operator=(const ProfilerOverlay&) = delete;
    ~ProfilerOverlay();

    void toggle();
    bool shown() const { return shown_; }
    // Measures from now to the end of the run, shown or not.
    void keepWholeRun();
    // Everything measured while the whole run was kept.
    Profile wholeRun() const;

    // After each window frame of `realSeconds` whose buffer swap took
    // `swap` (zero for a frame not shown): counts the swap, ends the frame
    // (frames are timed swap to swap) and rolls the shown second over.
    void frameDone(float realSeconds, Profiler::Clock::duration swap);
    // The profile the table shows: the last whole second, or the first one so far.
    const Profile& table() const { return table_; }
    // Draws the table as its own ImGui window, between NewFrame and Render.
    void paint(const ScreenLayout& layout, ImFont* font) const;

  private:
    void attach(bool on);
    void rollOver();

    Engine& engine_;
    bool shown_ = false;
    bool wholeRun_ = false;
    Profiler second_;   // attached to the engine while measuring
    Profiler earlier_;  // the whole run before this second
    double secondSoFar_ = 0.0;
    bool secondComplete_ = false;
    Profile table_;
};

}  // namespace busline::frontend
