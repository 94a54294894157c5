// How far a bus's front wheels may turn at a speed: the lock falls with
// speed so that a held key turns the bus as much as a person can follow.
// The vehicle steers by it, and a driver made of code reckons with it.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace busline {

// How far the front wheels may turn (degrees) at `speed` (metres per second)
// on a bus of `wheelbase` metres: the tightest curve allowed falls with
// speed from a table of curvatures, and never beyond `maxSteerAngle`.
float steeringLock(float maxSteerAngle, float wheelbase, float speed);
// The distance between the mean front and the mean rear axle of `wheels`
// (front wheels are those with z > 0); 0 when one axle is missing.
float wheelbaseOf(const std::vector<Vec3>& wheels);

}  // namespace busline
