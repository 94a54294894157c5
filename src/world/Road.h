// A level's route: the line the bus drives along, from the start to the end
// of the road, measured in metres along it. It is built from straight pieces
// and arcs, or from points a smooth curve passes through, and sampled into a
// fine polyline, so every query is exact at the samples and linear between.
// Headings are degrees about the up axis: 0 faces +Z, 90 faces +X, the way
// an object's rotation [0, heading, 0] faces. Right is up x forward.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace busline::world {

struct RoadPiece {
    enum class Kind { Straight, Arc };
    Kind kind = Kind::Straight;
    float length = 0.0f;  // straight: metres
    float turn = 0.0f;    // arc: degrees, positive to the right
    float radius = 0.0f;  // arc: metres
};

class Road {
  public:
    Road() = default;
    // From a start point on the ground (x, z) and heading, piece after piece.
    static Road fromPieces(Vec3 start, float heading, const std::vector<RoadPiece>& pieces);
    // A smooth curve through the points (Catmull-Rom, ends held straight).
    static Road throughPoints(const std::vector<Vec3>& points);

    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    // Clamped to the road: before the start is the start, past the end the end.
    Vec3 pointAt(float distance) const;
    float headingAt(float distance) const;
    Vec3 directionAt(float distance) const;
    Vec3 rightAt(float distance) const;
    // A point `across` metres to the right of the line (left if negative).
    Vec3 pointBeside(float distance, float across) const;
    // The distance along the road of the point of the line nearest to `p`,
    // and how far from the line it lies (on the ground plane). It looks only
    // at the segments in the grid cells round `p`, ring by ring, so placing
    // scenery along a road costs time that grows with its length, not its
    // square; of segments equally near, the first along the road wins.
    struct Nearest {
        float distance = 0.0f;
        float across = 0.0f;  // signed, right positive
    };
    Nearest nearest(Vec3 p) const;
    // Samples of the line, with their distances; the polyline every query reads.
    const std::vector<Vec3>& samples() const { return points_; }
    const std::vector<float>& sampleDistances() const { return lengths_; }
    // Stretches of the road that are straight to within `degrees`, as
    // [from, to] distances: where one long box of road or kerb can lie.
    std::vector<std::pair<float, float>> stretches(float degrees) const;

    static float headingOf(Vec3 direction);
    static Vec3 directionOf(float heading);

  private:
    void add(Vec3 p);
    void index();
    size_t segmentAt(float distance) const;
    // How far `p` is (squared) from segment i, and the answer it gives.
    float distanceTo(size_t i, Vec3 p, Nearest& at) const;

    std::vector<Vec3> points_;
    std::vector<float> lengths_;
    // Segment numbers by the grid cell they pass through or near.
    std::unordered_map<int64_t, std::vector<uint32_t>> cells_;
    int32_t cellMin_[2] = {0, 0}, cellMax_[2] = {0, 0};
};

}  // namespace busline::world
