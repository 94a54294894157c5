// Low-poly builders shared by the models the renderer makes in code (buses,
// figures): flat-shaded boxes, panels, discs, wheels and lofts, written as
// world-space triangles with a colour and a glow per vertex, so every
// model of a frame goes to the GPU in one buffer and one draw call.
//
// A builder carries the model's placement (rotation and translation only,
// so normals need no inverse transpose); the shapes are given in the
// model's own space, x right, y up, z forward, as everywhere in the game.
// Every triangle's front face is the side its normal points to:
// cross(b - a, c - a) points out of the shape.
#pragma once

#include <vector>

#include "frontend/SceneryDressing.h"
#include "platform/core/Math.h"

namespace busline::frontend {

class ModelBuilder {
  public:
    explicit ModelBuilder(std::vector<SceneryVertex>& out) : out_(out) {}

    void place(const glm::mat4& placement) { placement_ = placement; }
    const glm::mat4& placement() const { return placement_; }
    void glow(float g) { glow_ = g; }

    void triangle(Vec3 a, Vec3 b, Vec3 c, const glm::vec4& colour);
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, const glm::vec4& colour);
    // An axis-aligned box in the model's space.
    void box(Vec3 centre, Vec3 size, const glm::vec4& colour);
    // A box turned about its own centre (a limb, a mirror arm).
    void box(const glm::mat4& local, Vec3 size, const glm::vec4& colour);
    // A flat rectangle facing `normal` (one of the six axis directions),
    // centred on `centre`, `width` along the first axis across it and
    // `height` along the second (y for side faces, z for up and down).
    void panel(Vec3 centre, Vec3 normal, float width, float height, const glm::vec4& colour);
    // A flat disc of `segments` facing +x or -x (a wheel's face, an arch).
    void discX(Vec3 centre, float radius, float side, int segments, const glm::vec4& colour,
               float fromAngle = 0.0f, float toAngle = 6.2831853f);
    // A wheel: a tyre of `segments` around the x axis, its two faces and a
    // hub with two spokes turned by `spin` radians, so rolling shows.
    void wheel(const glm::mat4& local, float radius, float width, float spin, const glm::vec4& tyre,
               const glm::vec4& hub);
    // A square rod of `thickness` from a to b (a mirror's arm, a limb).
    void rod(Vec3 a, Vec3 b, float thickness, const glm::vec4& colour);
    // An upright prism of `segments` sides along y (a head, a neck).
    void prismY(Vec3 centre, float radius, float height, int segments, const glm::vec4& colour);

    std::size_t size() const { return out_.size(); }

  private:
    void vertex(Vec3 p, Vec3 n, const glm::vec4& colour);

    std::vector<SceneryVertex>& out_;
    glm::mat4 placement_{1.0f};
    float glow_ = kGlowNone;
};

}  // namespace busline::frontend
