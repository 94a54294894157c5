// The on-screen driving controls, held by any number of pointers at once (a
// phone has two thumbs on the screen): the steering control of the game's
// steering mode at the bottom left (mode 0 two buttons, 1 tilt — the
// device's lean, or without a sensor the mouse's sideways place in the
// window, with a neutral zone —, 2 a wheel dragged round, 3 a joystick) and
// the pedals at the bottom right, plus the nitrous control where the scene
// shows it; a left-handed player has them mirrored. ImGui follows one
// pointer, so the controls hit-test every pointer themselves: a pointer that
// comes down on a control holds it until it lifts, wherever it slides (a
// thumb drifting off the Gas pedal on glass does not cut the engine); one
// that came down anywhere else holds none. The wheel and the stick follow
// the one finger that took them; another finger landing on them holds
// nothing. Only what is held this frame counts; letting go centres the wheel
// and the stick.
//
// Every control is a touch target (ScreenLayout.h): one the screen would
// draw smaller grows, and all keep off the strips at the left and right
// edges where a swipe means Back.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontend/ScreenLayout.h"
#include "frontend/TiltReading.h"
#include "frontend/WindowInput.h"
#include "platform/core/MobileControls.h"
#include "platform/view/FrameView.h"

struct ImFont;

namespace busline::frontend {

// The pure part of each mode: from where the pointer is to a steering value.
// The device's lean steers by leanSteer (TiltReading.h).
float tiltSteer(float mouseX, float windowWidth);  // neutral zone in the middle
float wheelSteer(float startAngle, float angle);   // radians turned, a full lock at kWheelLock
float stickSteer(float dx, float radius);
inline constexpr float kWheelLock = 2.2f;  // radians of wheel for a full lock

// Whether the scene's widget at `path` is one the driving controls draw in
// its place (the scene's own steering panel and the nitrous button): the
// screen draws it once, as a control.
bool drawnAsAControl(const std::string& path);

enum class Control { Left, Right, Brake, Gas, Nitro, Wheel, Stick };
// A control's name as a host tells it: "Left", "Right", "Brake", "Gas",
// "Nitro", "Wheel", "Stick".
const char* controlName(Control control);

struct ControlArea {
    Control control;
    PixelRect rect;
};

class DrivingControls {
  public:
    // Reads what the pointers held now hold. `lean` is the device's tilt
    // when the host has a sensor; without one the mouse's x tilts, but not
    // while the mouse is over a pedal (holding Gas at the right edge is no
    // order to turn right).
    // `lean` is measured from the calibrated zero already.
    DriveInput read(SteeringMode mode, const FrameView& view, const ScreenLayout& layout,
                    const std::vector<HeldPointer>& held, std::optional<float> lean, float mouseX,
                    float mouseY = -1.0f);
    // Pedals at the bottom left and steering at the bottom right, from the next read on.
    void setLeftHanded(bool leftHanded) { leftHanded_ = leftHanded; }
    // The controls are not on the screen this frame: nothing is held, and
    // the pointers down now hold nothing when the controls come back.
    void hide(const std::vector<HeldPointer>& held);
    // The pointers that hold a control, which the panels do not see.
    std::vector<int> taken() const;
    // Where the controls stand on the screen, as last read; none while hidden.
    std::vector<PixelRect> areas() const;
    // The same, each with its control.
    const std::vector<ControlArea>& controlAreas() const { return areas_; }
    // Draws the controls as last read into the current ImGui window.
    void draw(ImFont* font) const;

  private:
    using Area = ControlArea;
    void place(SteeringMode mode, const FrameView& view, const ScreenLayout& layout);
    void keepOffEdges(const ScreenLayout& layout);
    const Area* areaAt(float x, float y) const;
    const Area* areaOf(Control control) const;
    bool overPedal(float x, float y) const;
    void take(const std::vector<HeldPointer>& held);
    float wheel(const HeldPointer* p);
    float stick(const HeldPointer* p);
    bool holding(Control control) const;
    void drawTilt() const;
    void drawWheel() const;
    void drawStick() const;

    SteeringMode mode_ = SteeringMode::TouchButtons;
    bool leftHanded_ = false;
    PixelRect tiltBar_;
    std::vector<Area> areas_;
    std::map<int, Control> holds_;  // pointer id -> the control it holds
    std::vector<int> seen_;         // pointers down at the last read
    float steer_ = 0.0f;
    float stickDx_ = 0.0f;
    float wheelStart_ = 0.0f;
    float wheelTurned_ = 0.0f;
    bool wheelHeld_ = false;
};

}  // namespace busline::frontend
