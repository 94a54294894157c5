#include "frontend/TiltReading.h"

#include <algorithm>
#include <cmath>

namespace busline::frontend {

namespace {

constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

}  // namespace

float screenLean(float beta, float gamma, float screenAngle) {
    const float b = beta * kRadiansPerDegree, g = gamma * kRadiansPerDegree;
    // Gravity, the way down, in the device's frame (x to its right edge, y
    // to its top edge, z out of the screen), for the rotations beta about x
    // then gamma about y that deviceorientation reports.
    const float downX = std::sin(g) * std::cos(b);
    const float downY = -std::sin(b);
    // The screen's right, in the device's frame: the screen turned by
    // `screenAngle` against the device's natural upright.
    const float turn = screenAngle * kRadiansPerDegree;
    const float rightX = std::cos(turn), rightY = -std::sin(turn);
    const float along = std::clamp(downX * rightX + downY * rightY, -1.0f, 1.0f);
    return std::asin(along) / kRadiansPerDegree;
}

float leanSteer(float leanDegrees, float zeroDegrees) {
    const float lean = leanDegrees - zeroDegrees;
    const float beyond = std::abs(lean) - kLeanNeutral;
    if (beyond <= 0.0f) return 0.0f;
    return std::copysign(std::min(beyond / (kLeanLock - kLeanNeutral), 1.0f), lean);
}

}  // namespace busline::frontend
