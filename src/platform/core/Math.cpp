#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace busline {

Quat lookRotation(Vec3 direction, Vec3 up, Quat current) {
    const float len = glm::length(direction);
    if (len == 0.0f) return current;
    const Vec3 f = direction / len;
    Vec3 r = glm::cross(up, f);
    const float rl = glm::length(r);
    if (rl < 1e-6f) return current;
    r /= rl;
    const Vec3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);  // columns: local X, Y, Z in world space
    return glm::normalize(glm::quat_cast(basis));
}

float angleBetween(Vec3 a, Vec3 b) {
    const double d = std::sqrt(double(glm::dot(a, a)) * double(glm::dot(b, b)));
    if (d < 1e-15) return 0.0f;
    const double c = std::clamp(double(glm::dot(a, b)) / d, -1.0, 1.0);
    return float(std::acos(c) * 57.29578);
}

Quat eulerDegrees(Vec3 degrees) {
    // Applied about Z, then X, then Y, the usual order for yaw/pitch/roll content.
    const Vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, Vec3{0, 1, 0}) * glm::angleAxis(r.x, Vec3{1, 0, 0}) *
           glm::angleAxis(r.z, Vec3{0, 0, 1});
}

}  // namespace busline
