#include "hosts/browser/ScreenLean.h"

#include <cmath>

namespace busline::browser {

float screenLean(float beta, float gamma, float screenAngle) {
    if (!std::isfinite(beta) || !std::isfinite(gamma) || !std::isfinite(screenAngle)) return 0.0f;
    // The angle to the nearest quarter turn, 0 to 3.
    const int quarter = ((int(std::lround(screenAngle / 90.0f)) % 4) + 4) % 4;
    switch (quarter) {
        case 1: return beta;
        case 2: return -gamma;
        case 3: return -beta;
        default: return gamma;
    }
}

}  // namespace busline::browser
