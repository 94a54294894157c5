// Vector types and the few geometric helpers the scripts share. Forward is the
// object's local +Z, up is +Y, right is +X.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace busline {

using Vec3 = glm::vec3;
using Quat = glm::quat;

inline constexpr Vec3 kWorldUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
// Kilometres an hour in one metre a second.
inline constexpr float kKmhPerMs = 3.6f;

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    bool operator==(const Color&) const = default;
};

// One step from p toward t of at most `step` units; never overshoots. A zero
// distance, or a non-negative step that covers the distance, lands exactly on t.
inline Vec3 moveTowards(Vec3 p, Vec3 t, float step) {
    const Vec3 d = t - p;
    const float n = glm::length(d);
    if (n == 0.0f || (step >= 0.0f && n <= step)) return t;
    return p + d * (step / n);
}

// The orientation whose forward axis points along `direction` with `up` kept
// up. A zero direction, or one parallel to up, keeps `current`.
Quat lookRotation(Vec3 direction, Vec3 up, Quat current);

// Unsigned angle between two directions in degrees, 0 for degenerate input.
float angleBetween(Vec3 a, Vec3 b);

Quat eulerDegrees(Vec3 degrees);

}  // namespace busline
