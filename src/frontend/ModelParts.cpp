/*
 * Builds simple solids and flat pieces as flat-shaded triangles appended to the caller's vertex
 * vector. Each shape works out corner points and hands them down through quad or triangle, where
 * the face normal is found, to vertex, which applies the current placement and glow. Both are read
 * as a vertex is written, so they must be set before a shape is added and leave earlier ones as
 * they were. Corner order decides which way a face points, so it must be kept when a shape is
 * edited.
 */
#include "frontend/ModelParts.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace busline::frontend {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr int kHubSegments = 8;

// The eight corners of a unit box in the order the six faces below use.
constexpr float kHalf = 0.5f;
const Vec3 kCorners[8] = {{-kHalf, -kHalf, -kHalf}, {kHalf, -kHalf, -kHalf}, {kHalf, kHalf, -kHalf},
                          {-kHalf, kHalf, -kHalf},  {-kHalf, -kHalf, kHalf}, {kHalf, -kHalf, kHalf},
                          {kHalf, kHalf, kHalf},    {-kHalf, kHalf, kHalf}};
constexpr int kFaces[6][4] = {{4, 5, 6, 7}, {1, 0, 3, 2}, {5, 1, 2, 6},
                              {0, 4, 7, 3}, {7, 6, 2, 3}, {0, 1, 5, 4}};

// The result is not divided by w, so the matrix must be affine.
Vec3 transformPoint(const glm::mat4& m, Vec3 p) {
    return Vec3(m * glm::vec4(p, 1.0f));
}

}  // namespace

void ModelBuilder::vertex(Vec3 p, Vec3 n, const glm::vec4& colour) {
    out_.push_back({transformPoint(placement_, p), glm::mat3(placement_) * n, colour, glow_});
}

void ModelBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, const glm::vec4& colour) {
    const Vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    // The cross product's length is twice the triangle's area. Collapsed triangles are dropped
    // here, before the division below could give them an unusable normal.
    if (length < 1e-9f) return;
    const Vec3 normal = n / length;
    vertex(a, normal, colour);
    vertex(b, normal, colour);
    vertex(c, normal, colour);
}

void ModelBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, const glm::vec4& colour) {
    triangle(a, b, c, colour);
    // Both halves share the diagonal a to c and get their own normals, so four corners out of
    // plane show a crease.
    triangle(a, c, d, colour);
}

void ModelBuilder::box(Vec3 centre, Vec3 size, const glm::vec4& colour) {
    box(glm::translate(glm::mat4(1.0f), centre), size, colour);
}

void ModelBuilder::box(const glm::mat4& local, Vec3 size, const glm::vec4& colour) {
    Vec3 p[8];
    // Size is applied before `local`, so it runs along the box's own axes: size {2, 1, 4} puts
    // corner 6 at (1, 0.5, 2).
    for (int i = 0; i < 8; ++i) p[i] = transformPoint(local, kCorners[i] * size);
    for (const auto& f : kFaces) quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]], colour);
}

void ModelBuilder::panel(Vec3 centre, Vec3 normal, float width, float height,
                         const glm::vec4& colour) {
    // The second axis must not be parallel to the normal. With u = cross(v, normal), cross(u, v)
    // gives the normal back: for +z, v is y and u is x.
    const Vec3 v = std::abs(normal.y) > 0.5f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    const Vec3 u = glm::cross(v, normal);
    const Vec3 du = u * (width * 0.5f), dv = v * (height * 0.5f);
    quad(centre - du - dv, centre + du - dv, centre + du + dv, centre - du + dv, colour);
}

void ModelBuilder::discX(Vec3 centre, float radius, float side, int segments,
                         const glm::vec4& colour, float fromAngle, float toAngle) {
    const auto at = [&](float a) {
        return centre + Vec3{0.0f, radius * std::sin(a), radius * std::cos(a)};
    };
    for (int i = 0; i < segments; ++i) {
        const float a0 = fromAngle + (toAngle - fromAngle) * float(i) / float(segments);
        const float a1 = fromAngle + (toAngle - fromAngle) * float(i + 1) / float(segments);
        // Angle 0 lies on +z and a quarter turn on +y, so going from a1 to a0 faces +x and the
        // reverse faces -x.
        if (side > 0.0f)
            triangle(centre, at(a1), at(a0), colour);
        else
            triangle(centre, at(a0), at(a1), colour);
    }
}

void ModelBuilder::wheel(const glm::mat4& local, float radius, float width, float spin,
                         const glm::vec4& tyre, const glm::vec4& hub) {
    const glm::mat4 outer = placement_;
    // Moves the whole wheel, nested disc and box calls included, into its own space; the caller's
    // placement must be put back at the end.
    placement_ = outer * local;
    const int segments = 12;
    const float w = width * 0.5f;
    const auto rim = [&](float x, float a) {
        return Vec3{x, radius * std::sin(a), radius * std::cos(a)};
    };
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTwoPi * float(i) / float(segments);
        const float a1 = kTwoPi * float(i + 1) / float(segments);
        quad(rim(w, a0), rim(w, a1), rim(-w, a1), rim(-w, a0), tyre);
    }
    for (const float side : {-1.0f, 1.0f}) {
        const Vec3 face{side * w, 0.0f, 0.0f};
        discX(face, radius, side, segments, tyre);
        // The layers are stepped outwards so they don't share a depth: the hub sits 0.01 off the
        // face, and the spokes, 0.015 thick and centred at 0.02, begin at 0.0125.
        discX(face + Vec3{side * 0.01f, 0, 0}, radius * 0.62f, side, kHubSegments, hub);
        // Two dark spokes across the hub, turned with the wheel.
        for (const float turn : {spin, spin + kTwoPi * 0.25f}) {
            glm::mat4 spoke = glm::translate(glm::mat4(1.0f), face + Vec3{side * 0.02f, 0, 0});
            spoke = glm::rotate(spoke, turn, Vec3{1, 0, 0});
            box(spoke, {0.015f, radius * 1.1f, radius * 0.14f}, tyre);
        }
    }
    placement_ = outer;
}

void ModelBuilder::rod(Vec3 a, Vec3 b, float thickness, const glm::vec4& colour) {
    const Vec3 along = b - a;
    const float length = glm::length(along);
    if (length < 1e-6f) return;
    const Vec3 y = along / length;
    // A helper nearly parallel to the rod would make the cross product vanish, so a rod close to
    // the x axis uses z instead.
    const Vec3 helper = std::abs(y.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
    const Vec3 z = glm::normalize(glm::cross(helper, y));
    const Vec3 x = glm::cross(y, z);
    glm::mat4 local(1.0f);
    // The columns are the box's axes, with y along the rod. From (0, 0, 0) to (0, 2, 0) they come
    // out as the identity, centred at (0, 1, 0).
    local[0] = glm::vec4(x, 0.0f);
    local[1] = glm::vec4(y, 0.0f);
    local[2] = glm::vec4(z, 0.0f);
    local[3] = glm::vec4((a + b) * 0.5f, 1.0f);
    box(local, {thickness, length, thickness}, colour);
}

void ModelBuilder::prismY(Vec3 centre, float radius, float height, int segments,
                          const glm::vec4& colour) {
    const auto around = [&](float a, float y) {
        // The minus on z makes the angle run from +x towards -z, which the corner orders below
        // need to face outwards.
        return centre + Vec3{radius * std::cos(a), y, -radius * std::sin(a)};
    };
    const Vec3 top = centre + Vec3{0, height * 0.5f, 0},
               bottom = centre - Vec3{0, height * 0.5f, 0};
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTwoPi * float(i) / float(segments);
        const float a1 = kTwoPi * float(i + 1) / float(segments);
        const Vec3 b0 = around(a0, -height * 0.5f), b1 = around(a1, -height * 0.5f);
        const Vec3 t0 = around(a0, height * 0.5f), t1 = around(a1, height * 0.5f);
        quad(b0, b1, t1, t0, colour);
        triangle(top, t0, t1, colour);
        triangle(bottom, b1, b0, colour);
    }
}

}  // namespace busline::frontend
