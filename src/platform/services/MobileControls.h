// The driver's controls: the global steering mode of the on-screen controls
// and the input the vehicle reads each step. Touch buttons, tilt, the wheel,
// the joystick, the keyboard and a gamepad all end up in the same small
// record, so a recorded stream of them replays a drive exactly.
#pragma once

namespace busline {

enum class SteeringMode { TouchButtons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };

// One frame of driver input, plain data.
struct DriveInput {
    float throttle = 0.0f;  // 0..1
    float brake = 0.0f;     // 0..1
    float steer = 0.0f;     // -1 (left) .. 1 (right)
    bool handbrake = false;
    bool boost = false;
    bool operator==(const DriveInput&) const = default;
};

class MobileControls {
  public:
    // Modes 0 to 3; any other value is ignored.
    void setMode(int mode);
    SteeringMode mode() const { return mode_; }
    int modeNumber() const { return int(mode_); }
    int modeChanges() const { return changes_; }

    const DriveInput& input() const { return input_; }
    void setInput(const DriveInput& input) { input_ = input; }

  private:
    SteeringMode mode_ = SteeringMode::TouchButtons;
    int changes_ = 0;
    DriveInput input_;
};

}  // namespace busline
