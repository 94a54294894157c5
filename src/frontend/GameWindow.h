// The game in a window: SDL2 with an OpenGL 3.3 core context, the scene
// drawn from the frame view, every screen drawn with Dear ImGui and the
// player's input handed to the engine as its input stream.
//
// The window runs the engine one frame per displayed frame with the real
// frame time; the engine paces its fixed physics steps by game time. When
// the window loses focus during a level the game pauses as its pause button
// does (a press of "Canvas/Pause_btn" through the input stream). F3 shows
// the profiler's live table (ProfilerOverlay.h). Closing the
// window or the game's own exit ends the loop.
#pragma once

#include <memory>
#include <string>

#include "frontend/SceneRenderer.h"
#include "frontend/ScreenLayout.h"
#include "frontend/WindowInput.h"
#include "platform/view/FrameView.h"

namespace busline {
class Engine;
}

namespace busline::frontend {

class ProfilerOverlay;
class SoundMixer;

struct WindowOptions {
    int width = 1280;  // pixels, ignored in full screen
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;          // run at the display's rate
    bool finishFrames = false;  // wait until each frame is drawn (for timing it)
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    double splashSeconds = 2.0;               // real time the title card stands before the menu
    std::string screenshots = ".";  // where F12 writes
};

class GameWindow {
  public:
    // Opens the window, or returns nullptr with `problem` saying why (no
    // display, no OpenGL 3.3).
    static std::unique_ptr<GameWindow> open(Engine& engine, const WindowOptions& options,
                                            std::string& problem);
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow();

    // Plays until the window closes or the game quits.
    void run();
    // One frame of `realSeconds`: events, the engine's frame, drawing. False
    // once the player has closed the window or the game has quit.
    bool frame(float realSeconds);
    // Runs the engine to `gameSeconds` of game time without drawing, in
    // frames of `frameSeconds`, then draws one frame.
    void advanceTo(double gameSeconds, float frameSeconds);
    // Draws one frame without game time and writes it as a PNG; empty on
    // success, else what went wrong.
    std::string drawAndCapture(const std::string& file);

    WindowInput& input() { return input_; }
    const FrameView& view() const { return view_; }
    const RenderStats& stats() const;
    const SoundMixer& sound() const;
    // The profiler's table that F3 shows and hides.
    ProfilerOverlay& profilerTable();
    std::string notice() const { return notice_; }

  private:
    struct Parts;
    GameWindow(Engine& engine, const WindowOptions& options);
    bool create(std::string& problem);
    static bool showsOnScreen(std::string& problem);
    void pumpEvents();
    void draw(const Engine& engine);
    void paintScreens(const Engine& engine, int width, int height);
    void settingsButton(const ScreenLayout& layout);
    void keepSettings();
    void pauseOnFocusLoss();
    void leaveSplash();
    void stepEngine(float realSeconds);
    std::string capture(const std::string& file);

    Engine& engine_;
    WindowOptions options_;
    std::unique_ptr<Parts> parts_;
    WindowInput input_;
    FrameView view_;
    bool drawing_ = true;
    bool drewFrame_ = false;
    bool closed_ = false;
    bool focusLost_ = false;
    int sceneLoadsSeen_ = 0;
    std::string notice_;
};

}  // namespace busline::frontend
