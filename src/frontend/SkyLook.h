// The light of a scene, chosen by its sky material: the sky's vertical
// gradient, the ground, the sun and the ambient light, and whether lit
// windows and street lights glow. An unknown material looks like day.
#pragma once

#include <string_view>

#include "platform/core/Math.h"

namespace busline::frontend {

struct SkyLook {
    Vec3 zenith;
    Vec3 horizon;  // also the colour of the distance fog
    Vec3 ground;
    Vec3 sun;  // colour times strength
    Vec3 ambientSky;
    Vec3 ambientGround;
    float night = 0.0f;  // 1: emissive looks glow at full colour
};

const SkyLook& skyLook(std::string_view material);

}  // namespace busline::frontend
