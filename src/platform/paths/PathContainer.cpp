#include "platform/paths/PathContainer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ContentError.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

namespace {

// Arc-length samples per segment: enough that the sampled length is within
// a fraction of a per cent of the true one for the bends a walking path has.
constexpr int kSamples = 32;
// Smallest knot interval, so that repeated points make an empty segment
// instead of a division by zero.
constexpr float kMinKnot = 1e-4f;
// Half the span over which the direction of travel is measured.
constexpr float kDirectionSpan = 0.05f;

float knot(Vec3 a, Vec3 b) {
    return std::max(std::sqrt(glm::length(b - a)), kMinKnot);
}

Vec3 blend(Vec3 a, Vec3 b, float ta, float tb, float t) {
    return a * ((tb - t) / (tb - ta)) + b * ((t - ta) / (tb - ta));
}

}  // namespace

void PathContainer::describe(ScriptType<PathContainer>& t) {
    t.field("points", &PathContainer::points);
}

int PathContainer::pointCount() const {
    return points.empty() ? int(object().childCount()) : points.count();
}

Vec3 PathContainer::point(int i) const {
    return points.empty() ? object().child(i).position() : points[i]->position();
}

std::vector<Vec3> PathContainer::gather() const {
    std::vector<Vec3> out;
    const int n = pointCount();
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) out.push_back(point(i));
    return out;
}

void PathContainer::refresh() const {
    std::vector<Vec3> now = gather();
    if (now.empty())
        raiseContentError("path \"" + object().path() +
                           "\" has no points (neither a points list nor children)");
    if (now == cached_ && !samples_.empty()) return;
    cached_ = std::move(now);
    samples_.clear();
    float travelled = 0.0f;
    Vec3 previous = cached_.front();
    for (size_t s = 0; s + 1 < cached_.size(); ++s)
        for (int k = 0; k < kSamples; ++k) {
            const Vec3 p = curve(s, float(k) / kSamples);
            travelled += glm::length(p - previous);
            samples_.push_back({travelled, p});
            previous = p;
        }
    travelled += glm::length(cached_.back() - previous);
    samples_.push_back({travelled, cached_.back()});
}

// Segment from point s to point s + 1, u from 0 to 1 (Barry and Goldman's
// form of the centripetal Catmull-Rom curve). The ends get mirrored
// neighbours, so the curve leaves the first point heading for the second.
Vec3 PathContainer::curve(size_t s, float u) const {
    const Vec3 p1 = cached_[s];
    const Vec3 p2 = cached_[s + 1];
    const Vec3 p0 = s > 0 ? cached_[s - 1] : 2.0f * p1 - p2;
    const Vec3 p3 = s + 2 < cached_.size() ? cached_[s + 2] : 2.0f * p2 - p1;
    const float t0 = 0.0f;
    const float t1 = t0 + knot(p0, p1);
    const float t2 = t1 + knot(p1, p2);
    const float t3 = t2 + knot(p2, p3);
    const float t = t1 + u * (t2 - t1);
    const Vec3 a1 = blend(p0, p1, t0, t1, t);
    const Vec3 a2 = blend(p1, p2, t1, t2, t);
    const Vec3 a3 = blend(p2, p3, t2, t3, t);
    const Vec3 b1 = blend(a1, a2, t0, t2, t);
    const Vec3 b2 = blend(a2, a3, t1, t3, t);
    return blend(b1, b2, t1, t2, t);
}

float PathContainer::length() const {
    refresh();
    return samples_.back().distance;
}

// The segment and curve parameter at `distance`, between the two samples
// around it.
float PathContainer::parameterAt(float distance, size_t& segment) const {
    const size_t last = samples_.size() - 1;
    const float d = std::clamp(distance, 0.0f, samples_[last].distance);
    auto above = std::upper_bound(samples_.begin(), samples_.end(), d,
                                  [](float v, const Sample& s) { return v < s.distance; });
    // Samples i and j = i + 1 bracket d, both on segment i / kSamples.
    const size_t i = std::clamp<size_t>(size_t(above - samples_.begin()), 1, last) - 1;
    const size_t j = i + 1;
    const float span = samples_[j].distance - samples_[i].distance;
    const float f = span > 0.0f ? (d - samples_[i].distance) / span : 0.0f;
    segment = i / kSamples;
    return (float(i % kSamples) + f) / kSamples;
}

Vec3 PathContainer::positionAt(float distance) const {
    refresh();
    return sampledPosition(distance);
}

Vec3 PathContainer::directionAt(float distance) const {
    refresh();
    return sampledDirection(distance);
}

PathContainer::Pose PathContainer::poseAt(float distance) const {
    refresh();
    return {sampledPosition(distance), sampledDirection(distance)};
}

Vec3 PathContainer::sampledPosition(float distance) const {
    // The ends exactly, not as rounded by the curve's arithmetic.
    if (distance <= 0.0f) return cached_.front();
    if (distance >= samples_.back().distance) return cached_.back();
    size_t segment = 0;
    const float u = parameterAt(distance, segment);
    return curve(segment, u);
}

Vec3 PathContainer::sampledDirection(float distance) const {
    const float total = samples_.back().distance;
    const Vec3 d = sampledPosition(std::min(distance + kDirectionSpan, total)) -
                   sampledPosition(std::max(distance - kDirectionSpan, 0.0f));
    const float n = glm::length(d);
    return n > 0.0f ? d / n : Vec3{0.0f};
}

}  // namespace busline
