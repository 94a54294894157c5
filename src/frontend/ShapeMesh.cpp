/*
 * Builds each shape as a bare list of triangles, made anew on every call. unitMesh picks a
 * builder; the builders lay out corners and pass them through quad and triangle, which work out
 * the normal from the corner order. That order settles both which side counts as outside and how
 * the face is lit, so swapping two corners turns a face inside out.
 */
#include "frontend/ShapeMesh.h"

#include <cmath>

namespace busline::frontend {

namespace {

constexpr int kRoundSegments = 16;  // around cylinders, cones and spheres
constexpr int kSphereRings = 8;
constexpr float kTwoPi = 6.28318530718f;

// The normal is the cross product of two edges, so it points to the side from which a, b, c run
// counter-clockwise. Triangles with no area are dropped, since dividing by their zero length would
// give a broken normal; the sphere's poles depend on this.
void triangle(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    if (length < 1e-9f) return;
    const Vec3 normal = n / length;
    out.push_back({a, normal});
    out.push_back({b, normal});
    out.push_back({c, normal});
}

void quad(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    triangle(out, a, b, c);
    triangle(out, a, c, d);
}

// The minus on z makes growing angles turn counter-clockwise seen from above (+y): a quarter turn
// lands on -z.
Vec3 around(float angle, float radius, float y) {
    return {radius * std::cos(angle), y, -radius * std::sin(angle)};
}

std::vector<MeshVertex> box() {
    std::vector<MeshVertex> out;
    const float h = 0.5f;
    const Vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                       {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    quad(out, p[4], p[5], p[6], p[7]);  // +z
    quad(out, p[1], p[0], p[3], p[2]);  // -z
    quad(out, p[5], p[1], p[2], p[6]);  // +x
    quad(out, p[0], p[4], p[7], p[3]);  // -x
    quad(out, p[7], p[6], p[2], p[3]);  // +y
    quad(out, p[0], p[1], p[5], p[4]);  // -y
    return out;
}

// A cylinder (top radius = bottom radius) or a cone (top radius 0).
std::vector<MeshVertex> round(float topRadius) {
    std::vector<MeshVertex> out;
    const Vec3 top{0, 0.5f, 0}, bottom{0, -0.5f, 0};
    for (int i = 0; i < kRoundSegments; ++i) {
        const float a0 = kTwoPi * float(i) / kRoundSegments;
        const float a1 = kTwoPi * float(i + 1) / kRoundSegments;
        const Vec3 b0 = around(a0, 0.5f, -0.5f), b1 = around(a1, 0.5f, -0.5f);
        const Vec3 t0 = around(a0, topRadius, 0.5f), t1 = around(a1, topRadius, 0.5f);
        if (topRadius > 0.0f) {
            quad(out, b0, b1, t1, t0);
            triangle(out, top, t0, t1);
        } else {
            triangle(out, b0, b1, top);
        }
        // b1 comes before b0, the reverse of the side, so the base faces down.
        triangle(out, bottom, b1, b0);
    }
    return out;
}

Vec3 onSphere(int ring, int segment) {
    // The poles exactly, so the triangles that meet there close up.
    if (ring == 0) return {0.0f, 0.5f, 0.0f};
    if (ring == kSphereRings) return {0.0f, -0.5f, 0.0f};
    const float polar = 3.14159265f * float(ring) / kSphereRings;
    return around(kTwoPi * float(segment) / kRoundSegments, 0.5f * std::sin(polar),
                  0.5f * std::cos(polar));
}

std::vector<MeshVertex> sphere() {
    std::vector<MeshVertex> out;
    // Quads that touch a pole have two equal corners, and triangle drops the empty half: 8 x 16
    // quads give 256 - 32 = 224 triangles.
    for (int r = 0; r < kSphereRings; ++r)
        for (int s = 0; s < kRoundSegments; ++s)
            quad(out, onSphere(r, s), onSphere(r + 1, s), onSphere(r + 1, s + 1),
                 onSphere(r, s + 1));
    return out;
}

std::vector<MeshVertex> plane() {
    std::vector<MeshVertex> out;
    quad(out, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f});
    return out;
}

}  // namespace

std::vector<MeshVertex> unitMesh(VisualShape shape) {
    switch (shape) {
        case VisualShape::Box:
            return box();
        case VisualShape::Cylinder:
        case VisualShape::Capsule:
            return round(0.5f);
        case VisualShape::Sphere:
            return sphere();
        case VisualShape::Plane:
            return plane();
        case VisualShape::Cone:
            return round(0.0f);
    }
    // A value outside the cases above gets a box rather than an empty mesh.
    return box();
}

}  // namespace busline::frontend
