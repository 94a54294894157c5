// A path through an ordered list of points: the `points` objects, or when
// that list is empty the path object's children in order. The curve is a
// centripetal Catmull-Rom spline through every point (no loops or cusps
// between close points), measured by arc length so that a mover stepping an
// equal distance each frame runs at a constant speed.
//
// Points are read from their objects; when one moves, the curve follows at
// the next query.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class PathContainer : public Script<PathContainer> {
  public:
    static void describe(ScriptType<PathContainer>& t);

    List<ObjectRef> points;

    // Number of points and the world position of point i (checked).
    int pointCount() const;
    Vec3 point(int i) const;
    float length() const;
    // The position `distance` along the curve from its first point, clamped
    // to the ends. A path with no points is a content error.
    Vec3 positionAt(float distance) const;
    // Unit direction of travel at `distance`, zero where the curve has none.
    Vec3 directionAt(float distance) const;
    // Both at once, the points read once (a mover asks every frame).
    struct Pose {
        Vec3 position;
        Vec3 direction;
    };
    Pose poseAt(float distance) const;

  private:
    // Arc-length table: sample k lies on segment k / kSamples at parameter
    // (k % kSamples) / kSamples, `distance` metres along the curve.
    struct Sample {
        float distance;
        Vec3 position;
    };
    std::vector<Vec3> gather() const;
    void refresh() const;
    Vec3 curve(size_t segment, float u) const;
    float parameterAt(float distance, size_t& segment) const;
    // On the curve as last refreshed.
    Vec3 sampledPosition(float distance) const;
    Vec3 sampledDirection(float distance) const;

    mutable std::vector<Vec3> cached_;
    mutable std::vector<Sample> samples_;
};

}  // namespace busline
