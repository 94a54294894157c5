// The player at a window, as an InputSource: the keyboard (arrows or WASD to
// drive, space to brake, shift for nitrous, H horn, C camera, Esc pause; F12
// and F3, the screenshot and the profiler's table, stay with the window), a
// game controller (hot-plugged through SDL's game controller interface) and
// what the screen read from the mouse this frame (presses by object path and
// the on-screen driving controls). Everything reaches the game only through
// poll(); a press or key is handed to the first step that follows it.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/InputSource.h"

namespace busline::frontend {

class WindowInput : public InputSource {
  public:
    WindowInput() = default;
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;
    ~WindowInput() override;

    // Takes one SDL event; the window's own events (quit, focus) are left to it.
    void handle(const SDL_Event& event);
    // What the screen read this frame, handed to the game with the next step.
    void fromScreen(const DriveInput& held, const std::vector<std::string>& presses, bool closeAd);
    void press(const std::string& path) { presses_.push_back(path); }

    void poll(const Engine& engine, StepInput& out) override;

    // The drive of the keyboard and the controllers together with the screen's.
    DriveInput drive() const;

    // Keys the window handles itself, true once per press.
    bool takeTab() { return take(tab_); }
    bool takeEnter() { return take(enter_); }
    bool takeScreenshot() { return take(screenshot_); }
    bool takeProfilerKey() { return take(profilerKey_); }
    bool anyPress() { return take(any_); }

    float mouseX() const { return mouseX_; }
    float mouseY() const { return mouseY_; }
    bool mouseDown(int button) const { return button >= 0 && button < 3 && mouse_[button]; }
    int controllers() const { return int(pads_.size()); }

  private:
    struct PadState {
        SDL_GameController* controller = nullptr;
        float steer = 0.0f, throttle = 0.0f, brake = 0.0f;
        bool boost = false, handbrake = false;
    };
    static bool take(bool& flag) {
        const bool was = flag;
        flag = false;
        return was;
    }
    void key(SDL_Keycode code, bool down, bool repeat);
    void padButton(const SDL_ControllerButtonEvent& e, bool down);
    void padAxis(const SDL_ControllerAxisEvent& e);

    bool left_ = false, right_ = false, up_ = false, down_ = false;
    bool brake_ = false, boost_ = false;
    bool tab_ = false, enter_ = false, screenshot_ = false, profilerKey_ = false, any_ = false;
    float mouseX_ = -1.0f, mouseY_ = -1.0f;
    bool mouse_[3] = {false, false, false};
    std::map<SDL_JoystickID, PadState> pads_;
    DriveInput screen_;
    std::vector<std::string> presses_;
    std::vector<GameKey> keys_;
};

}  // namespace busline::frontend
