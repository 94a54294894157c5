// A road's centreline on the ground: a polyline measured by distance along
// it. The autopilot follows it, looks ahead on it and places the stops on it.
// Heights are ignored: distances, headings and curvature are in the ground
// plane (x, z).
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace busline::autopilot {

class RouteLine {
  public:
    RouteLine() = default;
    // Consecutive points closer than a centimetre are merged.
    explicit RouteLine(const std::vector<Vec3>& points);

    bool empty() const { return points_.size() < 2; }
    float length() const { return empty() ? 0.0f : along_.back(); }
    const std::vector<Vec3>& points() const { return points_; }

    // The point at `distance` from the start; beyond either end the line goes
    // on straight along its first or last segment.
    Vec3 pointAt(float distance) const;
    // The unit direction of travel at `distance`, in the ground plane.
    Vec3 headingAt(float distance) const;
    // Turning per metre (radians, unsigned) over `window` metres ahead of `distance`.
    float curvatureAt(float distance, float window) const;
    // The distance of the point of the line nearest to `p`, searched within
    // `reach` metres of `hint` (so a road that passes near itself does not
    // make the bus jump ahead); a negative reach searches the whole line.
    float project(Vec3 p, float hint = 0.0f, float reach = -1.0f) const;
    // Signed distance of `p` from the line at `distance`, positive on the
    // side lateralOf(heading) points to.
    float offsetAt(Vec3 p, float distance) const;

  private:
    size_t segmentAt(float distance) const;
    // The same for a `distance` at or past the start of segment `from`,
    // walking on from there (samples ahead need no search).
    size_t segmentFrom(size_t from, float distance) const;

    std::vector<Vec3> points_;
    std::vector<float> along_;  // distance of each point from the start
    // Worked out once: each segment's heading, and the turn a sample pair
    // within one segment reads (the rounding of its heading against itself).
    std::vector<Vec3> headings_;
    std::vector<float> turnWithin_;
};

// The unit vector across `heading` in the ground plane: an object's right
// (+X) when it faces `heading`.
Vec3 lateralOf(Vec3 heading);
// `v` flattened onto the ground plane and made unit; zero stays zero.
Vec3 flat(Vec3 v);

}  // namespace busline::autopilot
