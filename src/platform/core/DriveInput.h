// One frame of driver input, plain data: what the vehicle reads each step.
// Touch buttons, tilt, the wheel, the joystick, the keyboard and a gamepad
// all end up in this small record, so a recorded stream of them replays a
// drive exactly.
#pragma once

namespace busline {

struct DriveInput {
    float throttle = 0.0f;  // 0..1
    float brake = 0.0f;     // 0..1
    float steer = 0.0f;     // -1 (left) .. 1 (right)
    bool handbrake = false;
    bool boost = false;
    bool operator==(const DriveInput&) const = default;
};

}  // namespace busline
