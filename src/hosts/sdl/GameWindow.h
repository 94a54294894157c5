// The game in an SDL2 window: an OpenGL 3.3 core context, SDL's events
// translated for the front end (SdlEvents.h), its audio device pulling the
// front end's mixer (SdlAudio.h), ImGui's clipboard on the system's, F12's
// screenshots and the frame loop. Everything drawn and heard, and every
// mapping of the player's input to the game, is the shared front end's
// (frontend/GameScreen.h).
//
// The window runs the engine one frame per displayed frame with the real
// frame time; the engine paces its fixed physics steps by game time.
// Closing the window or the game's own exit ends the loop.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontend/GameScreen.h"

namespace busline {
class Engine;
}

namespace busline::sdl {

struct WindowOptions {
    int width = 1280;  // pixels, ignored in full screen
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;          // run at the display's rate
    bool finishFrames = false;  // wait until each frame is drawn (for timing it)
    // An OpenGL ES 3.0 context, as a phone or a browser has, instead of
    // OpenGL 3.3 core: the screen draws on either with the same calls.
    bool es = false;
    // The screen's options; its shaders' dialect follows the context's.
    frontend::ScreenOptions screen;
    std::string screenshots = ".";  // where F12 writes
    // Asked every frame; the window closes when it says so (a signal came).
    std::function<bool()> stopRequested;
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

    frontend::WindowInput& input() { return screen_->input(); }
    const frontend::GameScreen& screen() const { return *screen_; }
    frontend::GameScreen& screen() { return *screen_; }
    const FrameView& view() const { return screen_->view(); }
    const frontend::RenderStats& stats() const { return screen_->stats(); }
    const frontend::SoundMixer& sound() const { return screen_->sound(); }
    // The profiler's table that F3 shows and hides.
    frontend::ProfilerOverlay& profilerTable() { return screen_->profilerTable(); }
    std::string notice() const { return notice_; }

  private:
    struct Parts;
    GameWindow(Engine& engine, const WindowOptions& options);
    bool create(std::string& problem);
    static bool showsOnScreen(std::string& problem);
    void pumpEvents();
    void stepEngine(float realSeconds);
    std::string capture(const std::string& file);

    Engine& engine_;
    WindowOptions options_;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<frontend::GameScreen> screen_;
    bool closed_ = false;
    int sceneLoadsSeen_ = 0;
    std::string notice_;
};

}  // namespace busline::sdl
