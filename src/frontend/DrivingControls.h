// The on-screen driving controls, worked with the mouse as a finger: the
// steering control of the game's steering mode at the bottom left (mode 0
// two buttons, 1 tilt — the mouse's sideways place in the window, with a
// neutral zone —, 2 a wheel dragged round, 3 a joystick) and the pedals at
// the bottom right, plus the nitrous control where the scene shows it.
// Only what the player holds this frame counts; letting go centres the wheel
// and the stick.
#pragma once

#include <string>

#include "frontend/ScreenLayout.h"
#include "platform/core/MobileControls.h"
#include "platform/view/FrameView.h"

struct ImFont;
struct ImDrawList;

namespace busline::frontend {

// The pure part of each mode: from where the mouse is to a steering value.
float tiltSteer(float mouseX, float windowWidth);  // neutral zone in the middle
float wheelSteer(float startAngle, float angle);   // radians turned, a full lock at kWheelLock
float stickSteer(float dx, float radius);
inline constexpr float kWheelLock = 2.2f;  // radians of wheel for a full lock

class DrivingControls {
  public:
    // Draws into the current ImGui window and reads what the mouse holds.
    DriveInput paint(SteeringMode mode, const FrameView& view, const ScreenLayout& layout,
                     ImFont* font);

  private:
    float steering(SteeringMode mode, const ScreenLayout& layout, ImDrawList& draw, ImFont* font);
    float buttons(const ScreenLayout& layout, ImDrawList& draw, ImFont* font);
    float tilt(const ScreenLayout& layout, ImDrawList& draw);
    float wheel(const ScreenLayout& layout, ImDrawList& draw);
    float stick(const ScreenLayout& layout, ImDrawList& draw);

    float wheelStart_ = 0.0f;
    float wheelTurned_ = 0.0f;
    bool wheelHeld_ = false;
};

}  // namespace busline::frontend
