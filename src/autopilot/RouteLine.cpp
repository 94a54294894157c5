/*
 * Measures a polyline in ground-plane metres and answers questions about it by distance. The
 * constructor works out running distances and segment headings once, and the queries only read
 * them. Most queries turn a distance into a segment and read or interpolate there; project goes
 * the other way, from a point to a distance. A line of fewer than two points is empty and has no
 * segment to look up, so that case is answered first.
 */
#include "autopilot/RouteLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace busline::autopilot {

namespace {

constexpr float kMergeBelow = 0.01f;

Vec3 ground(Vec3 p) {
    return {p.x, 0.0f, p.z};
}

}  // namespace

Vec3 flat(Vec3 v) {
    const Vec3 g = ground(v);
    const float n = glm::length(g);
    return n > 0.0f ? g / n : Vec3{0.0f};
}

Vec3 lateralOf(Vec3 heading) {
    return flat(glm::cross(kWorldUp, heading));
}

RouteLine::RouteLine(const std::vector<Vec3>& points) {
    for (const Vec3& p : points) {
        // Compares with the last point kept, not the last one given, so a run of tiny steps still
        // counts once it adds up to a centimetre. Merging also keeps zero lengths out of the
        // divisions in pointAt and project.
        if (!points_.empty() && glm::distance(ground(p), ground(points_.back())) < kMergeBelow)
            continue;
        along_.push_back(points_.empty()
                             ? 0.0f
                             : along_.back() + glm::distance(ground(p), ground(points_.back())));
        points_.push_back(p);
    }
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        headings_.push_back(flat(points_[i + 1] - points_[i]));
        const Vec3& h = headings_.back();
        // Rounding can lift the dot product just above 1, where acos would give NaN, hence the
        // clamp.
        turnWithin_.push_back(std::acos(std::clamp(glm::dot(h, h), -1.0f, 1.0f)));
    }
}

size_t RouteLine::segmentAt(float distance) const {
    const auto it = std::upper_bound(along_.begin(), along_.end(), distance);
    const size_t after = size_t(it - along_.begin());
    // With points at 0, 10 and 25, distance 10 gives segment 1, the one starting there; -5 clamps
    // to segment 0 and 30 to segment 1. Below two points, size() - 2 would wrap round, so callers
    // check empty() first.
    return std::clamp<size_t>(after == 0 ? 0 : after - 1, 0, points_.size() - 2);
}

size_t RouteLine::segmentFrom(size_t from, float distance) const {
    const size_t last = points_.size() - 2;
    while (from < last && along_[from + 1] <= distance) ++from;
    return from;
}

Vec3 RouteLine::pointAt(float distance) const {
    if (points_.empty()) return Vec3{0.0f};
    if (empty()) return points_.front();
    const size_t i = segmentAt(distance);
    const float span = along_[i + 1] - along_[i];
    // Left unclamped so the line runs on past its ends: with points at 0, 10 and 25, distance 30
    // gives t = 20 / 15.
    const float t = (distance - along_[i]) / span;
    return points_[i] + (points_[i + 1] - points_[i]) * t;
}

Vec3 RouteLine::headingAt(float distance) const {
    if (empty()) return kForward;
    return headings_[segmentAt(distance)];
}

float RouteLine::curvatureAt(float distance, float window) const {
    if (empty() || window <= 0.0f) return 0.0f;
    constexpr int kSamples = 8;
    const float step = window / kSamples;
    float turned = 0.0f;
    size_t previous = segmentAt(distance);
    for (int k = 1; k <= kSamples; ++k) {
        const size_t next = segmentFrom(previous, distance + step * float(k));
        // Only headings at the samples are compared. One right-angle corner in a 16 metre window
        // gives 1.571 / 16, about 0.098 radians per metre.
        turned += next == previous ? turnWithin_[previous]
                                   : std::acos(std::clamp(
                                         glm::dot(headings_[previous], headings_[next]), -1.0f,
                                         1.0f));
        previous = next;
    }
    return turned / window;
}

float RouteLine::project(Vec3 p, float hint, float reach) const {
    if (empty()) return 0.0f;
    const Vec3 q = ground(p);
    float best = std::numeric_limits<float>::max();
    float bestAlong = 0.0f;
    // Within reach, only the segments from the first that ends at or past
    // hint - reach to the last that starts at or before hint + reach.
    size_t from = 0;
    if (reach >= 0.0f)
        from = size_t(std::lower_bound(along_.begin(), along_.end(), hint - reach) -
                      along_.begin());
    for (size_t i = from == 0 ? 0 : from - 1; i + 1 < points_.size(); ++i) {
        if (reach >= 0.0f && along_[i] > hint + reach) break;
        if (reach >= 0.0f && along_[i + 1] < hint - reach) continue;
        const Vec3 a = ground(points_[i]);
        const Vec3 b = ground(points_[i + 1]);
        const float span = along_[i + 1] - along_[i];
        const float t = std::clamp(glm::dot(q - a, b - a) / (span * span), 0.0f, 1.0f);
        const float d = glm::distance(q, a + (b - a) * t);
        // On a tie the earlier segment wins.
        if (d < best) {
            best = d;
            bestAlong = along_[i] + t * span;
        }
    }
    // Before the start or past the end, the distance goes on along the end segments.
    const float first = glm::dot(q - ground(points_.front()), headingAt(0.0f));
    if (bestAlong == 0.0f && first < 0.0f) return first;
    const float last = glm::dot(q - ground(points_.back()), headingAt(length()));
    if (bestAlong == length() && last > 0.0f) return length() + last;
    return bestAlong;
}

float RouteLine::offsetAt(Vec3 p, float distance) const {
    return glm::dot(ground(p) - ground(pointAt(distance)), lateralOf(headingAt(distance)));
}

}  // namespace busline::autopilot
