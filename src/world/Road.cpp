/*
 * Samples a route into a flat polyline and answers distance, direction and nearest-point queries
 * from it. Both builders append samples through add, which keeps points_ and lengths_ the same
 * size, then call index last, because nearest finds segments only through the grid filled there.
 * Queries by distance look up their segment with segmentAt. Segment i runs from sample i to sample
 * i + 1, so a road needs two samples before it has any segment or direction of its own.
 */
#include "world/Road.h"

#include <algorithm>
#include <cmath>

namespace busline::world {

namespace {

// Degrees in a radian: multiply to get degrees, divide to get radians.
constexpr float kDegrees = 57.2957795f;
constexpr float kSampleStep = 2.0f;  // metres between samples of curves
constexpr float kCell = 32.0f;       // metres, the side of a cell of the segment grid

// Rounding down rather than towards zero keeps the cells equally wide: -1 m falls in cell -1, not
// in cell 0 together with +1 m.
int32_t cellOf(float v) {
    return int32_t(std::floor(v / kCell));
}

// Packs x into the high half and z into the low half; the unsigned cast stops a negative z from
// spreading its sign bits over x.
int64_t cellKey(int32_t x, int32_t z) {
    return (int64_t(x) << 32) ^ int64_t(uint32_t(z));
}

Vec3 flat(Vec3 p) {
    return {p.x, 0.0f, p.z};
}

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents there.
Vec3 catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

}  // namespace

float Road::headingOf(Vec3 direction) {
    return std::atan2(direction.x, direction.z) * kDegrees;
}

Vec3 Road::directionOf(float heading) {
    const float a = heading / kDegrees;
    return {std::sin(a), 0.0f, std::cos(a)};
}

void Road::add(Vec3 p) {
    p = flat(p);
    if (!points_.empty()) {
        const float step = glm::length(p - points_.back());
        // A point that repeats the last one is dropped, since a segment without length has no
        // direction to normalize.
        if (step < 1e-4f) return;
        lengths_.push_back(lengths_.back() + step);
    } else {
        lengths_.push_back(0.0f);
    }
    points_.push_back(p);
}

// Every segment is entered in the cells round points along it, half a cell
// apart: a superset of the cells it crosses, so a ring search that has looked
// at every cell within r cells of a point has seen every segment nearer than
// r cells.
void Road::index() {
    cells_.clear();
    if (points_.empty()) return;
    cellMin_[0] = cellMax_[0] = cellOf(points_[0].x);
    cellMin_[1] = cellMax_[1] = cellOf(points_[0].z);
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        const Vec3 a = points_[i], b = points_[i + 1];
        // A straight piece is one segment however long, so it is walked in steps shorter than half
        // a cell: 40 m gives 3 steps of about 13 m.
        const int steps = 1 + int(glm::length(b - a) / (0.5f * kCell));
        for (int s = 0; s <= steps; ++s) {
            const Vec3 q = a + (b - a) * (float(s) / float(steps));
            const int32_t cx = cellOf(q.x), cz = cellOf(q.z);
            for (int32_t x = cx - 1; x <= cx + 1; ++x)
                for (int32_t z = cz - 1; z <= cz + 1; ++z) {
                    std::vector<uint32_t>& list = cells_[cellKey(x, z)];
                    // Segments are entered in order, so an earlier entry of segment i can only be
                    // the last in the list.
                    if (list.empty() || list.back() != uint32_t(i)) list.push_back(uint32_t(i));
                }
            cellMin_[0] = std::min(cellMin_[0], cx - 1);
            cellMax_[0] = std::max(cellMax_[0], cx + 1);
            cellMin_[1] = std::min(cellMin_[1], cz - 1);
            cellMax_[1] = std::max(cellMax_[1], cz + 1);
        }
    }
}

Road Road::fromPieces(Vec3 start, float heading, const std::vector<RoadPiece>& pieces) {
    Road road;
    Vec3 at = flat(start);
    road.add(at);
    for (const RoadPiece& piece : pieces) {
        if (piece.kind == RoadPiece::Kind::Straight) {
            at += directionOf(heading) * piece.length;
            road.add(at);
            continue;
        }
        const float arcLength = std::abs(piece.turn) / kDegrees * piece.radius;
        // A 90 degree turn of radius 20 m is 31.4 m long and gets 16 steps; the minimum of one
        // keeps a zero turn from dividing by zero.
        const int steps = std::max(1, int(std::ceil(arcLength / kSampleStep)));
        // The arc's centre lies to the side it turns to.
        const float side = piece.turn >= 0.0f ? 1.0f : -1.0f;
        const Vec3 right = Road::directionOf(heading + 90.0f);
        const Vec3 centre = at + right * (side * piece.radius);
        for (int i = 1; i <= steps; ++i) {
            const float h = heading + piece.turn * float(i) / float(steps);
            // The point lies one radius from the centre, away from the side turned to. From the
            // origin at heading 0, a right turn of 90 degrees and 20 m has its centre at (20, 0,
            // 0) and ends at (20, 0, 20).
            const Vec3 toPoint = -Road::directionOf(h + 90.0f) * (side * piece.radius);
            road.add(centre + toPoint);
        }
        heading += piece.turn;
        // Going on from the stored sample joins the next piece without a gap.
        at = road.points_.back();
    }
    road.index();
    return road;
}

Road Road::throughPoints(const std::vector<Vec3>& points) {
    Road road;
    if (points.empty()) return road;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 p1 = flat(points[i]);
        const Vec3 p2 = flat(points[i + 1]);
        // The first and last points lack an outer neighbour, so the inner one is mirrored through
        // them, which points the tangent there at the inner point.
        const Vec3 p0 = i == 0 ? 2.0f * p1 - p2 : flat(points[i - 1]);
        const Vec3 p3 = i + 2 < points.size() ? flat(points[i + 2]) : 2.0f * p2 - p1;
        const int steps = std::max(1, int(std::ceil(glm::length(p2 - p1) / kSampleStep)));
        if (i == 0) road.add(p1);
        for (int s = 1; s <= steps; ++s)
            road.add(catmullRom(p0, p1, p2, p3, float(s) / float(steps)));
    }
    // A single input point makes no span, so it is added here as the only sample.
    if (road.points_.empty()) road.add(points.front());
    road.index();
    return road;
}

// Takes the last sample at or before the distance. The final sample starts no segment, so with
// lengths 0, 2, 4 a distance of 4 gives segment 1. Below two samples the result is 0 and names no
// segment, so callers check the size first.
size_t Road::segmentAt(float distance) const {
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
    size_t i = it == lengths_.begin() ? 0 : size_t(it - lengths_.begin()) - 1;
    return std::min(i, points_.size() >= 2 ? points_.size() - 2 : 0);
}

Vec3 Road::pointAt(float distance) const {
    if (points_.empty()) return Vec3{0.0f};
    if (points_.size() == 1) return points_.front();
    distance = std::clamp(distance, 0.0f, length());
    const size_t i = segmentAt(distance);
    const float span = lengths_[i + 1] - lengths_[i];
    const float t = span > 0.0f ? (distance - lengths_[i]) / span : 0.0f;
    return points_[i] + (points_[i + 1] - points_[i]) * t;
}

// The direction is constant within a segment and jumps at the samples.
Vec3 Road::directionAt(float distance) const {
    if (points_.size() < 2) return kForward;
    const size_t i = segmentAt(std::clamp(distance, 0.0f, length()));
    return glm::normalize(points_[i + 1] - points_[i]);
}

float Road::headingAt(float distance) const {
    return headingOf(directionAt(distance));
}

Vec3 Road::rightAt(float distance) const {
    return glm::cross(kWorldUp, directionAt(distance));
}

Vec3 Road::pointBeside(float distance, float across) const {
    return pointAt(distance) + rightAt(distance) * across;
}

// Projects p, already flattened, onto the segment and clamps to its ends. Beyond an end of the
// road, `across` holds only the sideways part of the gap, while the returned square covers all of
// it.
float Road::distanceTo(size_t i, Vec3 p, Nearest& at) const {
    const Vec3 a = points_[i];
    const Vec3 ab = points_[i + 1] - a;
    const float span = glm::dot(ab, ab);
    const float t = span > 0.0f ? std::clamp(glm::dot(p - a, ab) / span, 0.0f, 1.0f) : 0.0f;
    const Vec3 q = a + ab * t;
    const Vec3 right = glm::cross(kWorldUp, span > 0.0f ? ab / std::sqrt(span) : kForward);
    at = {lengths_[i] + (lengths_[i + 1] - lengths_[i]) * t, glm::dot(p - q, right)};
    return glm::dot(p - q, p - q);
}

Road::Nearest Road::nearest(Vec3 p) const {
    p = flat(p);
    if (points_.size() == 1) return {0.0f, glm::dot(p - points_[0], glm::cross(kWorldUp, kForward))};
    Nearest best;
    float bestSquared = -1.0f;
    size_t bestIndex = 0;
    const auto consider = [&](size_t i) {
        Nearest at;
        const float squared = distanceTo(i, p, at);
        // Cells do not list segments in road order, so a tie is settled by the lower index.
        if (bestSquared < 0.0f || squared < bestSquared || (squared == bestSquared && i < bestIndex)) {
            bestSquared = squared;
            bestIndex = i;
            best = at;
        }
    };
    const int32_t cx = cellOf(p.x), cz = cellOf(p.z);
    // Rings past this one hold no cell of the grid.
    const int32_t lastRing =
        std::max({cx - cellMin_[0], cellMax_[0] - cx, cz - cellMin_[1], cellMax_[1] - cz, 0});
    for (int32_t r = 0; r <= lastRing; ++r) {
        // Every segment not yet seen lies further than r - 1 cells from p.
        const float unseen = float(r - 1) * kCell;
        // At r = 3 a segment nearer than 64 m ends the search. Ring 0 is exempt because its
        // negative bound would turn positive when squared.
        if (bestSquared >= 0.0f && r > 0 && bestSquared < unseen * unseen) break;
        const auto visit = [&](int32_t x, int32_t z) {
            const auto cell = cells_.find(cellKey(x, z));
            if (cell == cells_.end()) return;
            for (const uint32_t i : cell->second) consider(i);
        };
        for (int32_t x = cx - r; x <= cx + r; ++x) {
            visit(x, cz - r);
            if (r > 0) visit(x, cz + r);
        }
        // The rows above already took the corners, so the side columns leave them out.
        for (int32_t z = cz - r + 1; z <= cz + r - 1; ++z) {
            visit(cx - r, z);
            visit(cx + r, z);
        }
    }
    return best;
}

// Each bend is measured against the first segment of its stretch, not the previous one, so a
// gentle curve is also cut once its turning adds up. The stretches join end to end and cover the
// whole road.
std::vector<std::pair<float, float>> Road::stretches(float degrees) const {
    std::vector<std::pair<float, float>> out;
    if (points_.size() < 2) return out;
    size_t from = 0;
    float startHeading = headingOf(points_[1] - points_[0]);
    for (size_t i = 1; i + 1 < points_.size(); ++i) {
        const float h = headingOf(points_[i + 1] - points_[i]);
        float bend = std::abs(h - startHeading);
        // Headings wrap at 180: 179 and -179 differ by 358, which is really a bend of 2.
        if (bend > 180.0f) bend = 360.0f - bend;
        if (bend > degrees) {
            out.emplace_back(lengths_[from], lengths_[i]);
            from = i;
            startHeading = h;
        }
    }
    out.emplace_back(lengths_[from], lengths_.back());
    return out;
}

}  // namespace busline::world
