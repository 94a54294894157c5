// The sun's shadow map of the high picture tier: the depth of what casts
// a shadow (the bus, the figures, the traffic), seen from the sun, over a
// square fitted round the bus, for the lit shader to compare against. Kept
// to what OpenGL ES 3.0 has: a 16-bit depth texture on a depth-only
// framebuffer, compared in the shader; with no clamp-to-border, the shader
// fades the shadow out over a margin inside the map's edge.
#pragma once

#include <functional>
#include <string>

#include "frontend/GlProgram.h"
#include "platform/core/Math.h"

namespace busline::frontend {

class ShadowMap {
  public:
    static constexpr int kTexels = 1024;
    static constexpr float kReach = 24.0f;  // metres from the centre to the map's edge

    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    ~ShadowMap();

    // Empty when the program and the framebuffer were made, else why not.
    std::string make(const char* prologue);

    // Centres the map on `centre`, seen along `toSun` (towards the sun),
    // moved in whole texels so the shadows' edges do not crawl as the bus
    // drives.
    void fit(Vec3 centre, Vec3 toSun);
    // True when a caster at `p` lands well inside the map.
    bool covers(Vec3 p) const;
    // Draws the casters into the map: `casters` draws instanced shapes
    // with the map's depth program bound (model matrix at attribute 2).
    // The framebuffer and viewport bound before are bound again after.
    void render(const std::function<void()>& casters);
    // From the world to the map: x, y its texture coordinates, z the depth.
    glm::mat4 worldToMap() const;
    void bind(GLenum unit) const;

  private:
    GlProgram depth_;
    GLuint framebuffer_ = 0, texture_ = 0;
    Vec3 centre_{0.0f};
    glm::mat4 viewProj_{1.0f};
};

}  // namespace busline::frontend
