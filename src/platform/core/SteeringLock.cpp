#include "platform/core/SteeringLock.h"

#include <algorithm>
#include <cmath>

namespace busline {

namespace {

// The tightest curve the steering allows (1 / radius in metres) at a speed
// (km/h), between which it runs straight: a one-second press turns the bus
// about 14 degrees at 10 km/h, 20 at 30 and 10 at 60, as a person can hold.
struct CurveAt {
    float kmh, curvature;
};
constexpr CurveAt kTightestCurve[] = {{0.0f, 1.0f},    {5.0f, 0.2f},     {10.0f, 0.088f},
                                      {30.0f, 0.042f}, {60.0f, 0.0105f}, {90.0f, 0.005f}};

float tightestCurve(float kmh) {
    const CurveAt* previous = &kTightestCurve[0];
    for (const CurveAt& c : kTightestCurve) {
        if (kmh <= c.kmh) {
            if (c.kmh <= previous->kmh) return c.curvature;
            const float t = (kmh - previous->kmh) / (c.kmh - previous->kmh);
            return previous->curvature + t * (c.curvature - previous->curvature);
        }
        previous = &c;
    }
    return previous->curvature;
}

}  // namespace

float steeringLock(float maxSteerAngle, float wheelbase, float speed) {
    if (wheelbase <= 0.0f) return maxSteerAngle;
    const float allowed =
        glm::degrees(std::atan(wheelbase * tightestCurve(std::abs(speed) * kKmhPerMs)));
    return std::min(maxSteerAngle, allowed);
}

float wheelbaseOf(const std::vector<Vec3>& wheels) {
    float front = 0.0f, rear = 0.0f;
    int fronts = 0, rears = 0;
    for (const Vec3& w : wheels) {
        if (w.z > 0.0f) {
            front += w.z;
            ++fronts;
        } else {
            rear += w.z;
            ++rears;
        }
    }
    if (fronts == 0 || rears == 0) return 0.0f;
    return front / float(fronts) - rear / float(rears);
}

}  // namespace busline
