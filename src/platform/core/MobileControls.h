// The driver's controls: the global steering mode of the on-screen controls
// and the drive input the vehicle reads each step.
#pragma once

#include "platform/core/DriveInput.h"

namespace busline {

enum class SteeringMode { TouchButtons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };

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
