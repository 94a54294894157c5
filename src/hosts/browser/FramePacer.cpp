#include "hosts/browser/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace busline::browser {

namespace {

// Calls at 120 Hz add two halves that must make one frame, not 0.9999...
constexpr double kRoundingSlack = 1e-6;

}  // namespace

int FramePacer::framesDue(double realSeconds) {
    if (!std::isfinite(realSeconds) || realSeconds < 0.0) realSeconds = 0.0;
    owed_ = std::min(owed_ + realSeconds, kLongestCall);
    const int due = int(std::floor(owed_ / kFrameSeconds + kRoundingSlack));
    owed_ = std::max(0.0, owed_ - due * kFrameSeconds);
    return due;
}

}  // namespace busline::browser
