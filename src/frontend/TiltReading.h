// A phone's tilt as the player steers with it: which way the screen leans,
// left or right as the player sees it, whichever way round the phone is
// held. The device reports its orientation in its own frame (the browser's
// deviceorientation: beta about the device's x axis, gamma about its y), and
// the screen may be turned by 0, 90, 180 or 270 degrees from the device's
// natural upright: in landscape the player's left-right lean is beta, not
// gamma, and its sign depends on which long edge is down. So the lean is
// read from gravity itself, projected on the screen's own x axis.
#pragma once

namespace busline::frontend {

// The lean, in degrees, at which the bus steers at full lock.
inline constexpr float kLeanLock = 30.0f;
// Leans within this many degrees of the calibrated zero steer nothing: a
// hand's tremble is no order to turn.
inline constexpr float kLeanNeutral = 3.0f;

// Degrees the screen leans with its right side down (negative: left side
// down), -90 to 90, from the device's beta and gamma (degrees) and the
// screen's orientation angle (0, 90, 180 or 270; other angles are taken as
// they are).
float screenLean(float beta, float gamma, float screenAngle);

// The steering, -1 (full left) to 1 (full right), of a lean measured from
// `zero`, the lean the player calibrated as straight ahead.
float leanSteer(float leanDegrees, float zeroDegrees = 0.0f);

}  // namespace busline::frontend
