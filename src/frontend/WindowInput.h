// The player at a window, as an InputSource: the keyboard (arrows or WASD to
// drive, space to brake, shift for nitrous, H horn, C camera, Esc pause, R
// back on the road; F12
// and F3, the screenshot and the profiler's table, stay with the window),
// game controllers, the pointers on the screen (the mouse and every finger)
// and the device's tilt, each as the host reports it (InputEvents.h), plus
// what the screen read from the pointers this frame (presses by object path
// and the on-screen driving controls). Everything reaches the game only
// through poll(); a press or key is handed to the first step that follows it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/InputEvents.h"
#include "platform/core/InputSource.h"

namespace busline::frontend {

// A pointer held on the screen now: the mouse with its left button down (and
// again with its right button down, kMouseRightPointer), or a finger.
struct HeldPointer {
    int id = kMousePointer;
    float x = 0.0f, y = 0.0f;
};

// The one pointer the panels and buttons (ImGui) follow this frame.
struct PanelPointer {
    float x = -1.0f, y = -1.0f;  // off the screen: no pointer
    bool down[3] = {false, false, false};
    int id = kMousePointer;  // the mouse, or the finger followed
};

class WindowInput : public InputSource {
  public:
    void handle(const KeyEvent& event);
    void handle(const PointerEvent& event);
    void handle(const PadEvent& event);
    void handle(const TiltEvent& event) { tilt_ = event.degrees; }
    // The raw angles of a browser's orientation sensor: the lean is read
    // in the screen's own left and right (TiltReading.h).
    void handle(const OrientationEvent& event);

    // What the screen read this frame, handed to the game with the next step.
    void fromScreen(const DriveInput& held, const std::vector<std::string>& presses, bool closeAd);
    void press(const std::string& path) { presses_.push_back(path); }

    void poll(const Engine& engine, StepInput& out) override;

    // The drive of the keyboard and the controllers together with the screen's.
    DriveInput drive() const;

    // Every pointer held now, in the order they came down.
    std::vector<HeldPointer> held() const;
    // The panels follow the mouse, or while fingers touch the screen the
    // first of them that is not in `taken` (held by a driving control).
    PanelPointer panelPointer(const std::vector<int>& taken) const;
    // The mouse's place, which tilts in a window without a tilt sensor.
    float mouseX() const { return mouseX_; }
    float mouseY() const { return mouseY_; }
    // The device's lean, degrees right side down as the screen is turned;
    // none until a sensor has reported.
    std::optional<float> tilt() const { return tilt_; }
    // The screen has read this frame's pointers. A pointer lifts at once,
    // unless it came down since the last read: a tap that comes and goes
    // between two frames is held for one of them, so a button sees it.
    void pointersRead();

    // Keys the window handles itself, true once per press.
    bool takeTab() { return take(tab_); }
    bool takeEnter() { return take(enter_); }
    // Left (-1) or Right (+1) pressed since the last frame, for a dialog's slider.
    int takeStep() { return std::exchange(step_, 0); }
    bool takeScreenshot() { return take(screenshot_); }
    bool takeProfilerKey() { return take(profilerKey_); }
    bool anyPress() { return take(any_); }
    // Whether the player's last move was a key or a controller's (rather
    // than the mouse or a finger): only then is the button Enter presses
    // marked.
    bool byKeys() const { return byKeys_; }

    int controllers() const { return int(pads_.size()); }

  private:
    struct PadState {
        float steer = 0.0f, throttle = 0.0f, brake = 0.0f;
        bool boost = false, handbrake = false;
    };
    struct Finger {
        int id;
        float x, y;
        bool fresh;   // came down since the screen last read the pointers
        bool lifted;  // lifted while fresh: gone once the screen has read it
    };
    static bool take(bool& flag) {
        const bool was = flag;
        flag = false;
        return was;
    }
    void mouse(const PointerEvent& e);
    void finger(const PointerEvent& e);
    void padButton(PadState& pad, PadButton button, bool down);

    bool left_ = false, right_ = false, up_ = false, down_ = false;
    bool brake_ = false, boost_ = false;
    bool tab_ = false, enter_ = false, screenshot_ = false, profilerKey_ = false, any_ = false;
    int step_ = 0;
    bool byKeys_ = false;
    float mouseX_ = -1.0f, mouseY_ = -1.0f;
    bool mouse_[3] = {false, false, false};
    bool mouseFresh_[3] = {false, false, false};
    bool mouseLifted_[3] = {false, false, false};
    std::vector<Finger> fingers_;
    std::optional<float> tilt_;
    std::map<int, PadState> pads_;
    DriveInput screen_;
    std::vector<std::string> presses_;
    std::vector<GameKey> keys_;
};

}  // namespace busline::frontend
