// What the high picture tier adds to the lit world, per pixel: the
// surfaces' detail from SurfaceTextures at world-space coordinates, the
// sun's shadow map round the bus, the sky mirrored in window glass, and at
// night the light of the nearest street lamps and of the bus's headlights
// on everything they reach (the low tier paints pools of light instead).
// Its program shares the lit vertex shader of the renderer, which hands it
// the parts of the light (ambient, sun, glow) instead of their sum.
#pragma once

#include <string>
#include <vector>

#include "frontend/GlProgram.h"
#include "frontend/ShadowMap.h"
#include "frontend/SurfaceTextures.h"
#include "platform/core/Math.h"

namespace busline::frontend {

// The lights of a night frame in the world.
struct NightLights {
    float night = 0.0f;       // 0 by day: no lamp or headlight shines
    std::vector<Vec3> lamps;  // the street lamps' heads
    bool headlights = false;
    Vec3 busPosition{0.0f};
    Quat busRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 busSize{0.0f};
};

class HighTierLook {
  public:
    static constexpr int kLamps = 8;  // the nearest this many lamps light a frame

    // Empty when the program and the shadow map were made, else why not.
    std::string make(const char* prologue, const char* litVertex);

    ShadowMap& shadows() { return shadows_; }
    // Binds the program with what it samples and the lights, for `eye`;
    // the caller then sets the uniforms the lit program shares.
    // `textures` and `shadows` off leave the surfaces plain and the map unread.
    GlProgram& use(const NightLights& lights, Vec3 eye, Vec3 skyTint, bool textures, bool shadows);

  private:
    void setLamps(const NightLights& lights, Vec3 eye);
    void setHeadlights(const NightLights& lights);

    GlProgram program_;
    SurfaceTextures textures_;
    ShadowMap shadows_;
    std::vector<Vec3> nearest_;
};

}  // namespace busline::frontend
