#include "autopilot/PathFollower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SteeringLock.h"

namespace busline::autopilot {

namespace {

// Below this forward speed the vehicle takes the brake pedal for reverse.
constexpr float kStandstill = 0.6f;
constexpr float kThrottleGain = 0.6f;
constexpr float kBrakeGain = 0.35f;
// Speed above the target that is left to rolling resistance before braking.
constexpr float kCoastBand = 0.4f;

}  // namespace

float lookahead(float speed) {
    return std::clamp(3.0f + 0.9f * std::abs(speed), 7.0f, 18.0f);
}

float pursuitSteer(const BusPose& bus, Vec3 target, const BusHandling& handling) {
    const Vec3 right = glm::normalize(glm::cross(kWorldUp, bus.forward));
    const Vec3 rear = bus.position + bus.forward * handling.rearAxle;
    const Vec3 to = target - rear;
    const float across = glm::dot(to, right);
    const float ahead = glm::dot(to, bus.forward);
    const float reach2 = across * across + ahead * ahead;
    if (reach2 < 1e-6f) return 0.0f;
    const float curvature = 2.0f * across / reach2;
    const float wheelAngle = glm::degrees(std::atan(handling.wheelbase * curvature));
    const float lock = steeringLock(handling.maxSteerAngle, handling.wheelbase, bus.speed);
    return std::clamp(wheelAngle / lock, -1.0f, 1.0f);
}

DriveInput speedControl(float speed, float targetSpeed, const BusHandling& handling) {
    DriveInput in;
    const float error = std::max(0.0f, targetSpeed) - speed;
    if (targetSpeed <= 0.05f && speed < kStandstill) {
        in.handbrake = true;
    } else if (error > -kCoastBand) {
        in.throttle = std::clamp(handling.holdingThrottle + kThrottleGain * error, 0.0f, 1.0f);
    } else if (speed < kStandstill) {
        in.handbrake = true;
    } else {
        in.brake = std::clamp(-kBrakeGain * error, 0.05f, 1.0f);
    }
    return in;
}

DriveInput reverseControl(float speed, float targetSpeed) {
    DriveInput in;
    // Forward motion is braked away first; then the same pedal reverses.
    in.brake = speed > -targetSpeed ? 1.0f : 0.0f;
    return in;
}

}  // namespace busline::autopilot
