/*
 * Builds the program that lights the world per pixel and, for each use, loads it with the
 * textures, shadow map, lamps and headlights it reads. make() has to succeed first; use() then
 * makes the program current, sets its uniforms and returns it so the caller can add the remaining
 * ones. The lights are worked out here on the CPU and packed into vec4 arrays, whose w holds a
 * falloff factor for a lamp and a brightness for a headlight.
 */
#include "frontend/HighTierLook.h"

#include <algorithm>

namespace busline::frontend {

namespace {

// The two samplers differ in type, and GL refuses to draw when such samplers share a unit, so each
// has its own.
constexpr GLenum kSurfaceUnit = GL_TEXTURE1;
constexpr GLenum kShadowUnit = GL_TEXTURE2;
// The shader gets this as 1 / reach², here 1/256. At 8 metres the falloff is 1 - 64/256 = 0.75,
// squared to about 0.56; from 16 metres on it is zero.
constexpr float kLampReach = 16.0f;          // metres a street lamp's light carries
constexpr float kLampStrength = 3.0f;        // at full night
const Vec3 kLampColour{1.0f, 0.80f, 0.52f};  // sodium-warm
constexpr float kHeadlightHeight = 0.9f;     // metres above the bus's underside
constexpr float kHeadlightSpread = 0.38f;    // of the bus's width, each side of its middle
constexpr float kHeadlightStrength = 2.6f;
// From 0.9 metres up, a beam's middle comes down to the level of the bus's underside about 0.9 /
// 0.07 = 13 metres ahead.
constexpr float kHeadlightDip = 0.07f;  // the beams aim this far down per metre ahead
// Fills unused lamp slots: ten kilometres down with a reach of one metre, it would add no light to
// the scene even if the loop read it.
const glm::vec4 kNoLamp{0.0f, -1.0e4f, 0.0f, 1.0f};
static_assert(kSurfaceLayers <= 12, "the surfaces' tiles travel in three vec4");

// The parts of the light come from the lit vertex shader; here they are
// put together per pixel with what the high tier adds.
const char* kHighFragment = R"(in vec3 vWorld;
in vec4 vColor;
in vec3 vNormal;
in vec3 vBase;
in vec3 vAmbient;
in vec3 vSun;
in float vGlow;
in float vLamp;
flat in float vSurface;
uniform vec3 uFog;
uniform vec3 uCamera;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uTextured;
uniform float uShadowed;
uniform highp sampler2DArray uSurfaces;
uniform highp sampler2DShadow uShadow;
uniform mat4 uWorldToShadow;
uniform vec4 uTiles[3];
uniform vec3 uSkyTint;
uniform vec4 uLamps[8];
uniform int uLampCount;
uniform vec3 uLampColour;
uniform vec4 uHeadlights[2];
uniform int uHeadlightCount;
uniform vec3 uHeadlightAim;
out vec4 fragColor;

// Floors and roads by their place on the ground, walls by their place
// along the wall and their height.
vec2 worldUv(vec3 p, vec3 n) {
    if (abs(n.y) > 0.7) return p.xz;
    vec2 along = normalize(vec2(-n.z, n.x) + vec2(1.0e-4));
    return vec2(dot(p.xz, along), -p.y);
}

// Only what faces up takes the shadows of the bus and the figures; the map
// fades out over a margin inside its edge, as no border colour exists.
float sunShadow(vec3 p, vec3 n) {
    if (uShadowed < 0.5 || n.y < 0.3) return 1.0;
    vec3 m = (uWorldToShadow * vec4(p + n * 0.04, 1.0)).xyz;
    vec2 edge = min(m.xy, 1.0 - m.xy);
    float inside = smoothstep(0.0, 0.06, min(edge.x, edge.y));
    if (inside <= 0.0 || m.z >= 1.0) return 1.0;
    float step = 1.2 / float(textureSize(uShadow, 0).x);
    float lit = texture(uShadow, vec3(m.xy + vec2(-step, -step), m.z - 0.001));
    lit += texture(uShadow, vec3(m.xy + vec2(step, -step), m.z - 0.001));
    lit += texture(uShadow, vec3(m.xy + vec2(-step, step), m.z - 0.001));
    lit += texture(uShadow, vec3(m.xy + vec2(step, step), m.z - 0.001));
    return mix(1.0, lit * 0.25, inside);
}

// Each lamp's light falls off to nothing at its reach (w: 1 / reach²). By
// day there are none, and the loop costs nothing.
vec3 lampLight(vec3 p, vec3 n) {
    float sum = 0.0;
    for (int i = 0; i < uLampCount; ++i) {
        vec3 d = uLamps[i].xyz - p;
        float fall = max(1.0 - dot(d, d) * uLamps[i].w, 0.0);
        sum += fall * fall * max(dot(n, d / max(length(d), 0.01)), 0.0);
    }
    return sum * uLampColour;
}

// Two beams from the bus's front, dipped; the road they skim still takes
// their light, as real headlights cast most of it ahead.
vec3 headLight(vec3 p, vec3 n) {
    float sum = 0.0;
    for (int i = 0; i < uHeadlightCount; ++i) {
        vec3 d = p - uHeadlights[i].xyz;
        float distance = max(length(d), 0.01);
        vec3 dir = d / distance;
        float cone = smoothstep(0.80, 0.95, dot(dir, uHeadlightAim));
        float fall = max(1.0 - distance / 48.0, 0.0);
        sum += uHeadlights[i].w * cone * fall * fall * sqrt(max(dot(n, -dir), 0.0));
    }
    return sum * vec3(1.0, 0.96, 0.88);
}

void main() {
    vec3 n = normalize(vNormal);
    int layer = int(vSurface + 0.5) - 1;
    vec3 albedo = vBase;
    vec4 detail = vec4(0.5, 0.5, 0.5, 0.0);
    if (layer >= 0 && uTextured > 0.5) {
        float tile = uTiles[layer / 4][layer - (layer / 4) * 4];
        detail = texture(uSurfaces, vec3(worldUv(vWorld, n) / tile, float(layer)));
        albedo = mix(vBase * detail.rgb * 2.0, detail.rgb, detail.a);
    }
    vec3 light = vAmbient + vSun * sunShadow(vWorld, n) + lampLight(vWorld, n) +
                 headLight(vWorld, n);
    vec3 colour = mix(albedo * light, albedo, vGlow);
    // A lit room behind the glass, brighter in some places than in others.
    colour = mix(colour, vec3(1.0, 0.82, 0.48) * (0.75 + 0.5 * detail.g), vLamp);
    if (layer == GLASS_LAYER) {
        float facing = abs(dot(normalize(uCamera - vWorld), n));
        float mirror = 0.15 + 0.55 * pow(1.0 - facing, 3.0);
        colour = mix(colour, uSkyTint, mirror * (1.0 - vLamp));
    }
    float distance = length(vWorld - uCamera);
    float fog = clamp((distance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
    fragColor = vec4(mix(colour, uFog, fog * fog), vColor.a);
}
)";

}  // namespace

// GLSL wants the version line first, so the define follows the prologue. Glass is numbered one
// below its Surface value because the shader also subtracts one from vSurface, leaving -1 for a
// vertex with no surface. The shadow map is made only once the program has built, and gets the
// prologue without the define.
std::string HighTierLook::make(const char* prologue, const char* litVertex) {
    const std::string withLayers = std::string(prologue) + "#define GLASS_LAYER " +
                                   std::to_string(int(Surface::Glass) - 1) + "\n";
    std::string problem = program_.build(withLayers.c_str(), litVertex, kHighFragment);
    if (problem.empty()) problem = shadows_.make(prologue);
    return problem;
}

// Picks the lamps closest to the eye, not to each pixel, so the same few light the whole frame and
// any beyond the first kLamps give no light. The sorting is done on a copy in nearest_, a member
// so that its storage is reused from frame to frame.
void HighTierLook::setLamps(const NightLights& lights, Vec3 eye) {
    nearest_.clear();
    // By day the list stays empty, `kept` becomes 0 and the shader's lamp loop does not run.
    if (lights.night > 0.0f) nearest_ = lights.lamps;
    const auto closer = [&](const Vec3& a, const Vec3& b) {
        return glm::distance(a, eye) < glm::distance(b, eye);
    };
    const std::size_t kept = std::min<std::size_t>(nearest_.size(), kLamps);
    // Only the first `kept` places need to be in order; the rest of the list is never read.
    std::partial_sort(nearest_.begin(), nearest_.begin() + std::ptrdiff_t(kept), nearest_.end(),
                      closer);
    glm::vec4 lamps[kLamps];
    // Every slot is filled, since the whole array is uploaded whatever the count.
    for (int i = 0; i < kLamps; ++i)
        lamps[i] = std::size_t(i) < kept
                       ? glm::vec4(nearest_[std::size_t(i)], 1.0f / (kLampReach * kLampReach))
                       : kNoLamp;
    program_.set("uLamps", lamps, kLamps);
    program_.set("uLampCount", int(kept));
    // Strength and night are multiplied in once here instead of per pixel: at night 0.5 the colour
    // sent is (1.5, 1.2, 0.78).
    program_.set("uLampColour", kLampColour * kLampStrength * lights.night);
}

// Places both lamps at the bus's front from its position, rotation and size. Switched off, or by
// day, `on` is 0 and the count sent is 0, so the shader skips them.
void HighTierLook::setHeadlights(const NightLights& lights) {
    const float on = lights.headlights ? lights.night : 0.0f;
    const Vec3 ahead = lights.busRotation * kForward;
    const Vec3 right = lights.busRotation * Vec3{1.0f, 0.0f, 0.0f};
    // busPosition is taken as the middle of the bus, so half the height comes off to measure from
    // the underside: for a bus 3 metres tall the lamps sit 0.9 - 1.5 = -0.6 metres from the
    // middle. This offset runs along the world's vertical, while the one ahead turns with the bus.
    const Vec3 front = lights.busPosition + ahead * (lights.busSize.z * 0.5f) +
                       Vec3{0.0f, kHeadlightHeight - lights.busSize.y * 0.5f, 0.0f};
    glm::vec4 beams[2];
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        // A bus 2.5 metres wide gets its lamps 0.95 metres left and right of the middle.
        beams[i] = glm::vec4(front + right * (side * kHeadlightSpread * lights.busSize.x),
                             on * kHeadlightStrength);
    }
    program_.set("uHeadlights", beams, 2);
    program_.set("uHeadlightCount", on > 0.0f ? 2 : 0);
    // Both beams share one direction. It is normalized because the shader compares its dot product
    // with a unit vector against fixed cone limits.
    program_.set("uHeadlightAim", glm::normalize(ahead - kWorldUp * kHeadlightDip));
}

// The program is made current first, as every set() below writes to the current one. The textures
// are bound only when wanted; the shadow map is bound either way, and uShadowed alone decides
// whether it is read.
GlProgram& HighTierLook::use(const NightLights& lights, Vec3 eye, Vec3 skyTint, bool textures,
                             bool shadows) {
    program_.use();
    if (textures) textures_.bind(kSurfaceUnit);
    shadows_.bind(kShadowUnit);
    program_.set("uTextured", textures ? 1.0f : 0.0f);
    program_.set("uShadowed", shadows ? 1.0f : 0.0f);
    // A sampler uniform takes the unit's index, not its GL enum: GL_TEXTURE1 becomes 1.
    program_.set("uSurfaces", int(kSurfaceUnit - GL_TEXTURE0));
    program_.set("uShadow", int(kShadowUnit - GL_TEXTURE0));
    // The matrix is copied into the uniform now, so a later change to the shadow map's placing
    // does not reach this program until the next use().
    program_.set("uWorldToShadow", shadows_.worldToMap());
    glm::vec4 tiles[3];
    // Four tile sizes go in each vec4, and the shader unpacks them the same way: layer 5 is
    // Surface value 6 and lands in tiles[1][1].
    for (int layer = 0; layer < kSurfaceLayers; ++layer)
        tiles[layer / 4][layer % 4] = surfaceTile(Surface(layer + 1));
    program_.set("uTiles", tiles, 3);
    program_.set("uSkyTint", skyTint);
    setLamps(lights, eye);
    setHeadlights(lights);
    return program_;
}

}  // namespace busline::frontend
