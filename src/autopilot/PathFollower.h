// How the autopilot handles the bus: pure-pursuit steering toward a point
// ahead and a speed held by throttle and brake. Plain functions of what the
// driver sees (the bus's pose and speed) and the bus's known handling.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/MobileControls.h"

namespace busline::autopilot {

// The handling the autopilot drives by, read off the bus's vehicle.
struct BusHandling {
    float wheelbase = 6.2f;         // metres between the axles
    float rearAxle = -2.6f;         // the rear axle's place along the bus, from its origin
    float maxSteerAngle = 50.0f;    // degrees at walking pace (the lock falls with speed)
    float topSpeed = 25.0f;         // metres per second
    float holdingThrottle = 0.26f;  // the throttle that just overcomes rolling resistance
};

struct BusPose {
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};  // unit, in the ground plane
    float speed = 0.0f;              // metres per second along `forward`, negative backwards
};

// The steering input (-1 .. 1, right positive) that curves the bus through `target`.
float pursuitSteer(const BusPose& bus, Vec3 target, const BusHandling& handling);
// Throttle, brake or handbrake toward `targetSpeed` (metres per second, not
// below 0). The brake is never held at a standstill, where it would select
// reverse: the handbrake holds the bus instead.
DriveInput speedControl(float speed, float targetSpeed, const BusHandling& handling);
// Full brake at a standstill: the vehicle reverses.
DriveInput reverseControl(float speed, float targetSpeed);
// How far ahead the steering looks at `speed`.
float lookahead(float speed);

}  // namespace busline::autopilot
