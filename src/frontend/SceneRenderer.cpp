#include "frontend/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iostream>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/HighTierLook.h"
#include "frontend/SceneryChunks.h"
#include "frontend/SceneryDressing.h"
#include "frontend/ShapeMesh.h"
#include "frontend/SkyLook.h"

namespace busline::frontend {

namespace {

constexpr int kShapeCount = int(VisualShape::Cone) + 1;
constexpr float kGroundSize = 6000.0f;
constexpr float kMarkerRadius = 3.0f;
constexpr float kMarkerHeight = 80.0f;
constexpr float kNoFog = 1.0e6f;  // metres: fog that starts this far never shows
constexpr float kMarkerFade = 45.0f;  // metres: a marker close by fades so it never blinds the view
constexpr float kMarkerClear = 0.2f;  // of the fade: nearer than this a marker is not seen at all
constexpr float kGroundBeyond = -0.02f;  // the ground beyond the level's, just under it
constexpr int kSkyFan = 24;  // the sky dome's triangles (as in its shader)
// Metres: where the scenery's floor reaches this far round the eye (a
// level's ground reaches 200 m beyond the walls the bus stays within), the
// sky needs to reach no lower than the ground seen from this far.
constexpr float kOwnGroundReach = 150.0f;
constexpr int kParticlesPerEffect = 24;
// Towards the sun, about 45 degrees up: facades facing it take light and the
// others shade, while the ground and the roads stay bright.
constexpr Vec3 kSunDirection{-0.45f, 0.7f, -0.55f};
constexpr float kPoolRadius = 9.0f;     // the light a street lamp throws on the ground
// Over the pavement's top, so the pools light the pavements as well as the
// road; the offset keeps them clear of both.
constexpr float kPoolHeight = 0.2f;
constexpr GLsizei kSamples = 4;  // the high tier's multisampling
constexpr float kHeadlightReach = 28.0f;  // metres of road the headlights light ahead
constexpr Color kBusMask{1.0f, 0.0f, 1.0f, 1.0f};

// Flat-shaded shapes have one normal per face, so the light is worked out
// per vertex at no loss; only the distance fog is per pixel. That keeps the
// fragment work small, which is what software rendering pays for. The parts
// of the light go on as well, for the high tier to put together per pixel
// with its textures, shadows and lamps (HighTierLook).
const char* kLitVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
layout(location = 7) in float aEmissive;
layout(location = 8) in float aSurface;
uniform mat4 uViewProj;
uniform vec3 uSunDirection;
uniform vec3 uSun;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uNight;
uniform float uMask;
out vec3 vWorld;
out vec4 vColor;
out vec3 vNormal;
out vec3 vBase;
out vec3 vAmbient;
out vec3 vSun;
out float vGlow;
out float vLamp;
flat out float vSurface;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vec3 n = normalize(mat3(aModel) * aNormal);
    float sun = max(dot(n, uSunDirection), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 lit = aColor.rgb * (ambient + uSun * sun);
    // A glow of 2 (windows) is glass by day and warm lamplight at night.
    float always = aEmissive > 1.5 ? 0.0 : aEmissive;
    float glow = clamp(always * max(uNight, 0.35), 0.0, 1.0);
    float lamp = aEmissive > 1.5 ? uNight : 0.0;
    lit = mix(lit, aColor.rgb, glow);
    lit = mix(lit, vec3(1.0, 0.82, 0.48), lamp);
    vColor = vec4(mix(lit, aColor.rgb, uMask), aColor.a);
    vNormal = n;
    vBase = aColor.rgb;
    vAmbient = ambient;
    vSun = uSun * sun;
    vGlow = glow;
    vLamp = lamp;
    vSurface = aSurface;
    gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(in vec3 vWorld;
in vec4 vColor;
uniform vec3 uFog;
uniform vec3 uCamera;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uNearFade;  // metres over which see-through things fade out near the eye
uniform float uMask;
out vec4 fragColor;
void main() {
    float distance = length(vWorld - uCamera);
    float fog = clamp((distance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0) * (1.0 - uMask);
    float fade = uNearFade > 0.0 ? smoothstep(uNearFade * 0.2, uNearFade, distance) : 1.0;
    fragColor = vec4(mix(vColor.rgb, uFog, fog * fog), vColor.a * fade);
}
)";

// Drawn after the world at the far plane, so only the pixels nothing covers
// are shaded; but software rendering still pays to test every pixel it
// covers. Where the scenery's floor reaches far round the eye (a level's
// ground), only a dome over the eye down to a little under the horizon can
// show: a fan of triangles from the zenith to a ring at `uLowest` (radians,
// below zero) covers just that part of the screen. Elsewhere (the garage has no floor
// of its own) one triangle covers the screen. The view direction is linear
// across either, so the vertex shader works it out and the fragment shader
// only normalises it.
const char* kSkyVertex = R"(uniform mat4 uInverseViewProj;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform float uRadius;
uniform float uLowest;
uniform float uDome;
out vec3 vDirection;
out float vScreen;
const int kFan = 24;
void main() {
    if (uDome > 0.5) {
        int corner = gl_VertexID % 3;
        vec3 d = vec3(0.0, 1.0, 0.0);
        if (corner > 0) {
            float a = 6.2831853 * float(gl_VertexID / 3 + corner - 1) / float(kFan);
            d = vec3(cos(a) * cos(uLowest), sin(uLowest), sin(a) * cos(uLowest));
        }
        vDirection = d;
        vScreen = 0.0;
        vec4 p = uViewProj * vec4(uEye + d * uRadius, 1.0);
        gl_Position = p.xyww;
        return;
    }
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 near = uInverseViewProj * vec4(corner, -1.0, 1.0);
    vec4 far = uInverseViewProj * vec4(corner, 1.0, 1.0);
    vDirection = far.xyz / far.w - near.xyz / near.w;
    vScreen = corner.y;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// With a world drawn, the gradient follows the height of the view direction
// above the horizon, with the sun's disc and its glow, and a few soft
// clouds from two crossed waves over a plane high up (a handful of
// arithmetic per pixel, no texture); below the horizon it is the ground
// beyond the level's own, lit as flat ground is and fogged by how far the
// view meets it, so the distance costs no pass of its own. On a screen with
// no world, the height on the screen.
const char* kSkyFragment = R"(in vec3 vDirection;
in float vScreen;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDirection;
uniform vec3 uSunDisc;
uniform float uClouds;
uniform float uWorld;
uniform vec3 uGround;
uniform float uEyeHeight;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 fragColor;
void main() {
    if (uWorld < 0.5) {
        float s = vScreen * 0.5 + 0.5;
        fragColor = vec4(mix(uHorizon, uZenith, s * s * (3.0 - 2.0 * s)), 1.0);
        return;
    }
    vec3 d = normalize(vDirection);
    if (d.y < 0.0) {
        float distance = uEyeHeight / max(-d.y, 1.0e-4);
        float fog = clamp((distance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
        fragColor = vec4(mix(uGround, uHorizon, fog * fog), 1.0);
        return;
    }
    float t = clamp(d.y * 1.8, 0.0, 1.0);
    vec3 colour = mix(uHorizon, uZenith, t * t * (3.0 - 2.0 * t));
    float toSun = max(dot(d, uSunDirection), 0.0);
    colour += uSunDisc * (smoothstep(0.9990, 0.9994, toSun) + 0.25 * pow(toSun, 24.0));
    vec2 p = d.xz / max(d.y, 0.06) * 0.9;
    float wave = sin(p.x + 0.6 * sin(p.y * 1.7)) * sin(p.y * 1.3 + 0.8 * sin(p.x * 0.9));
    float cloud = smoothstep(0.45, 0.8, wave) * smoothstep(0.04, 0.2, d.y) * uClouds;
    fragColor = vec4(mix(colour, vec3(0.97, 0.97, 0.99), cloud * 0.85), 1.0);
}
)";

const char* kBlobVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProj;
out vec2 vLocal;
void main() {
    vLocal = aPosition.xz;
    gl_Position = uViewProj * aModel * vec4(aPosition, 1.0);
}
)";

// Soft round spots on the ground: dark shadows, or (added on) the warm
// pools of street lights and headlights at night.
const char* kBlobFragment = R"(in vec2 vLocal;
uniform vec4 uSpot;
out vec4 fragColor;
void main() {
    float d = length(vLocal) * 2.0;
    fragColor = vec4(uSpot.rgb, uSpot.a * (1.0 - smoothstep(0.45, 1.0, d)));
}
)";

// The engine's axes: +x right, +y up, looking along +z (a left-handed frame,
// so the renderer treats clockwise triangles on screen as front faces).
glm::mat4 viewMatrix(Vec3 position, Quat rotation) {
    const Vec3 right = rotation * Vec3{1, 0, 0};
    const Vec3 up = rotation * Vec3{0, 1, 0};
    const Vec3 forward = rotation * Vec3{0, 0, 1};
    glm::mat4 v(1.0f);
    for (int i = 0; i < 3; ++i) {
        v[i][0] = right[i];
        v[i][1] = up[i];
        v[i][2] = -forward[i];
    }
    v[3][0] = -glm::dot(right, position);
    v[3][1] = -glm::dot(up, position);
    v[3][2] = glm::dot(forward, position);
    return v;
}

glm::vec4 rgba(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

void instanceAttributes(GLuint buffer, GLsizei stride, std::size_t modelOffset, bool withLooks,
                        std::size_t colorOffset, std::size_t emissiveOffset) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (int column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(2 + column);
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(modelOffset + sizeof(glm::vec4) * column));
        glVertexAttribDivisor(2 + column, 1);
    }
    if (!withLooks) return;
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(colorOffset));
    glVertexAttribDivisor(6, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(emissiveOffset));
    glVertexAttribDivisor(7, 1);
}

// What every lit program takes: the camera, the sun and the sky's light,
// and the distance fog.
void setLight(const GlProgram& lit, const glm::mat4& viewProj, const SkyLook& sky, Vec3 eye,
              float fogEnd, bool mask) {
    lit.set("uViewProj", viewProj);
    lit.set("uSunDirection", glm::normalize(kSunDirection));
    lit.set("uSun", sky.sun);
    lit.set("uAmbientSky", sky.ambientSky);
    lit.set("uAmbientGround", sky.ambientGround);
    lit.set("uFog", sky.horizon);
    lit.set("uCamera", eye);
    lit.set("uFogStart", fogEnd * 0.3f);
    lit.set("uFogEnd", fogEnd);
    lit.set("uNight", sky.night);
    lit.set("uNearFade", 0.0f);
    lit.set("uMask", mask ? 1.0f : 0.0f);
}

// The camera the player sees: the scene's, moved by the player's chase-view
// setting when it looks at the bus, but never further out than the scenery
// leaves room for.
void placeCamera(const FrameView& view, const ViewPreference& p, Vec3& position, Quat& rotation) {
    position = view.camera.position;
    rotation = view.camera.rotation;
    if (!view.hasBus || (p.distanceScale == 1.0f && p.extraHeight == 0.0f)) return;
    const Vec3 offset = position - view.busPosition;
    const Vec3 forward = rotation * kForward;
    const float along = glm::dot(glm::normalize(-offset), forward);
    if (along < 0.95f) return;  // the camera looks elsewhere: leave it be
    Vec3 out = offset * p.distanceScale + Vec3{0.0f, p.extraHeight, 0.0f};
    const float length = glm::length(out);
    if (view.camera.room > 0.0f && length > view.camera.room) out *= view.camera.room / length;
    position = view.busPosition + out;
    rotation = lookRotation(view.busPosition - position, kWorldUp, rotation);
}

}  // namespace

SceneRenderer::SceneRenderer(GlDialect dialect) : dialect_(dialect), shapes_(kShapeCount) {
    const char* prologue = shaderPrologue(dialect);
    problem_ = lit_.build(prologue, kLitVertex, kLitFragment);
    if (problem_.empty()) problem_ = sky_.build(prologue, kSkyVertex, kSkyFragment);
    if (problem_.empty()) problem_ = blob_.build(prologue, kBlobVertex, kBlobFragment);
    if (!problem_.empty()) return;
    for (int s = 0; s < kShapeCount; ++s) makeShape(s);
    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &staticVao_);
    glGenBuffers(1, &staticBuffer_);

    const std::vector<MeshVertex> quad = unitMesh(VisualShape::Plane);
    glGenVertexArrays(1, &blobVao_);
    glBindVertexArray(blobVao_);
    glGenBuffers(1, &blobQuad_);
    glBindBuffer(GL_ARRAY_BUFFER, blobQuad_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quad.size() * sizeof(MeshVertex)), quad.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glGenBuffers(1, &blobInstances_);
    instanceAttributes(blobInstances_, sizeof(glm::mat4), 0, false, 0, 0);
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    for (ShapeBuffers& s : shapes_) {
        glDeleteBuffers(1, &s.vertices);
        glDeleteBuffers(1, &s.instances);
        glDeleteVertexArrays(1, &s.vao);
    }
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteBuffers(1, &staticBuffer_);
    glDeleteVertexArrays(1, &staticVao_);
    glDeleteBuffers(1, &blobQuad_);
    glDeleteBuffers(1, &blobInstances_);
    glDeleteVertexArrays(1, &blobVao_);
    glDeleteFramebuffers(1, &msFramebuffer_);
    glDeleteRenderbuffers(1, &msColour_);
    glDeleteRenderbuffers(1, &msDepth_);
}

// The window's colour format: OpenGL ES resolves multisampled pixels only
// into a framebuffer of the same format, with or without alpha alike.
GLenum SceneRenderer::windowColourFormat() const {
    GLint alpha = 8;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, windowBackBuffer(dialect_),
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    return alpha > 0 ? GL_RGBA8 : GL_RGB8;
}

// Multisampled renderbuffers (what OpenGL ES 3.0 has; no multisampled
// textures), made again when the window's size changes.
bool SceneRenderer::bindMultisampled(int width, int height) {
    if (msFramebuffer_ == 0) {
        glGenFramebuffers(1, &msFramebuffer_);
        glGenRenderbuffers(1, &msColour_);
        glGenRenderbuffers(1, &msDepth_);
    }
    if (width != msWidth_ || height != msHeight_) {
        const GLenum format = windowColourFormat();
        glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, msColour_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, format, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH_COMPONENT24, width,
                                         height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColour_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
        msWidth_ = width;
        msHeight_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
}

void SceneRenderer::resolveMultisampled(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++stats_.drawCalls;
}

void SceneRenderer::makeShape(int shape) {
    ShapeBuffers& s = shapes_[size_t(shape)];
    const std::vector<MeshVertex> mesh = unitMesh(VisualShape(shape));
    s.vertexCount = GLsizei(mesh.size());
    glGenVertexArrays(1, &s.vao);
    glBindVertexArray(s.vao);
    glGenBuffers(1, &s.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, s.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.size() * sizeof(MeshVertex)), mesh.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &s.instances);
    instanceAttributes(s.instances, sizeof(Instance), offsetof(Instance, model), true,
                       offsetof(Instance, color), offsetof(Instance, emissive));
    glBindVertexArray(0);
}

void SceneRenderer::addInstance(int shape, const glm::mat4& model, const Color& color,
                                float emissive) {
    shapes_[size_t(shape)].batch.push_back({model, rgba(color), emissive});
}

void SceneRenderer::collect(const FrameView& view) {
    for (ShapeBuffers& s : shapes_) s.batch.clear();
    blobs_.clear();
    for (const ObjectView& o : view.objects) {
        const glm::mat4 base = objectMatrix(o);
        const float emissive = o.emissive ? 1.0f : 0.0f;
        const Color color = mask_ && o.ofBus ? kBusMask : o.color;
        // In the high tier what moves casts its shadow in the sun's map.
        const bool mapped = highShading_ && sunShadows_ && o.moves &&
                            high_->shadows().covers(o.position);
        if (o.castsShadow && !mask_ && !mapped) {
            const float across = std::max(o.size.x, o.size.z) * 1.3f;
            // On the ground under the object's lowest point.
            const float bottom = (o.rotation * o.center).y - o.size.y * 0.5f;
            // Cast away from the sun by half the object's height: a shadow
            // that falls the way the facades are shaded.
            const Vec3 sun = glm::normalize(kSunDirection);
            const Vec3 cast = -Vec3{sun.x, 0.0f, sun.z} / sun.y * (o.size.y * 0.5f);
            glm::mat4 blob = glm::translate(
                glm::mat4(1.0f),
                Vec3{o.position.x, o.position.y + bottom + 0.03f, o.position.z} + cast);
            blob = blob * glm::mat4_cast(o.rotation);
            blobs_.push_back(glm::scale(blob, Vec3{o.size.x * 1.3f, 1.0f, across}));
        }
        if (models_.add(o) || !o.moves) continue;
        if (o.shape == VisualShape::Capsule) {
            const float d = o.size.x, body = std::max(o.size.y - o.size.x, 0.0f);
            addInstance(int(VisualShape::Cylinder), glm::scale(base, Vec3{d, body, d}), color,
                        emissive);
            for (float end : {-0.5f, 0.5f})
                addInstance(int(VisualShape::Sphere),
                            glm::scale(glm::translate(base, Vec3{0, end * body, 0}), Vec3{d}),
                            color, emissive);
            continue;
        }
        addInstance(int(o.shape), glm::scale(base, o.size), color, emissive);
    }
    if (mask_) return;
    for (const ParticleView& p : view.particles) {
        for (int i = 0; i < kParticlesPerEffect; ++i) {
            // A cloud that rises and turns: each bit on its own slow orbit.
            const float phase = float(i) * 2.39996f;
            const float t = float(std::fmod(view.gameTime * 0.6 + i * 0.137, 1.0));
            const Vec3 at = p.position + Vec3{std::cos(phase + t * 3.0f) * p.radius * (0.3f + t),
                                              t * p.radius * 2.0f,
                                              std::sin(phase + t * 3.0f) * p.radius * (0.3f + t)};
            addInstance(int(VisualShape::Box),
                        glm::scale(glm::translate(glm::mat4(1.0f), at), Vec3{0.12f * p.radius}),
                        p.color, 1.0f);
        }
    }
}

void SceneRenderer::mergeStatic(const FrameView& view) {
    std::uint64_t key = 1469598103934665603ull;
    for (const ObjectView& o : view.objects)
        if (!o.moves) key = (key ^ o.id) * 1099511628211ull;
    if (key == staticKey_) return;
    staticKey_ = key;
    // The models are the painter's, standing or not.
    std::vector<ObjectView> scenery;
    for (const ObjectView& o : view.objects)
        if (!o.moves && !ModelPainter::knows(o)) scenery.push_back(o);
    SceneryChunks chunks = chunkScenery(scenery);
    const std::vector<SceneryVertex>& vertices = chunks.vertices;
    chunks_ = std::move(chunks.chunks);
    lamps_ = std::move(chunks.lamps);
    floorLow_ = chunks.floorLow;
    floorHigh_ = chunks.floorHigh;
    glBindVertexArray(staticVao_);
    glBindBuffer(GL_ARRAY_BUFFER, staticBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(SceneryVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    describeSceneryVertices();
    glBindVertexArray(0);
}

void SceneRenderer::drawSky(const FrameView& view, const glm::mat4& viewProj, const SkyFog& fog) {
    const SkyLook& sky = skyLook(view.sky);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    sky_.use();
    sky_.set("uZenith", sky.zenith);
    sky_.set("uHorizon", sky.horizon);
    sky_.set("uInverseViewProj", glm::inverse(viewProj));
    sky_.set("uViewProj", viewProj);
    sky_.set("uEye", fog.eye);
    sky_.set("uRadius", fog.radius);
    sky_.set("uLowest", fog.lowest);
    sky_.set("uDome", fog.dome ? 1.0f : 0.0f);
    sky_.set("uWorld", fog.world ? 1.0f : 0.0f);
    // Flat ground facing up, as the lit shader lights it.
    const Vec3 sun = glm::normalize(kSunDirection);
    const Vec3 ground{sky.ground.r, sky.ground.g, sky.ground.b};
    sky_.set("uGround", ground * (sky.ambientSky + sky.sun * std::max(sun.y, 0.0f)));
    sky_.set("uEyeHeight", std::max(fog.eye.y - kGroundBeyond, 0.1f));
    sky_.set("uFogStart", fog.start);
    sky_.set("uFogEnd", fog.end);
    sky_.set("uSunDirection", glm::normalize(kSunDirection));
    sky_.set("uSunDisc", sky.sun * (1.0f - sky.night));
    sky_.set("uClouds", 1.0f - sky.night);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, fog.dome ? 3 * kSkyFan : 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void SceneRenderer::drawBatches() {
    for (ShapeBuffers& s : shapes_) {
        if (s.batch.empty()) continue;
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.instances);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.batch.size() * sizeof(Instance)), s.batch.data(),
                     GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, s.vertexCount, GLsizei(s.batch.size()));
        ++stats_.drawCalls;
        stats_.triangles += (long long)(s.vertexCount / 3) * (long long)s.batch.size();
    }
}

void SceneRenderer::drawGround(const SkyLook& sky) {
    for (ShapeBuffers& s : shapes_) s.batch.clear();
    const glm::mat4 ground = glm::scale(
        glm::translate(glm::mat4(1.0f), Vec3{0.0f, kGroundBeyond, 0.0f}), Vec3{kGroundSize});
    addInstance(int(VisualShape::Plane), ground, {sky.ground.r, sky.ground.g, sky.ground.b, 1},
                0.0f);
    // A level brings its own ground; this one only fills the distance
    // beyond it, pushed back in depth so the two never fight.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(4.0f, 16.0f);
    drawBatches();
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::drawStatic(const glm::mat4& viewProj, Vec3 eye, float reach) {
    if (chunks_.empty()) return;
    glBindVertexArray(staticVao_);
    // The merged scenery is already in world space: the model matrix
    // attribute is off and reads as the identity.
    for (int column = 0; column < 4; ++column) {
        glm::vec4 c(0.0f);
        c[column] = 1.0f;
        glVertexAttrib4f(GLuint(2 + column), c.x, c.y, c.z, c.w);
    }
    for (int i : chunksInView(chunks_, viewProj, eye, reach)) {
        const SceneryChunk& c = chunks_[size_t(i)];
        glDrawArrays(GL_TRIANGLES, c.first, c.count);
        ++stats_.drawCalls;
        stats_.triangles += c.count / 3;
    }
}

void SceneRenderer::drawSpots(const std::vector<glm::mat4>& spots) {
    if (spots.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, blobInstances_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(spots.size() * sizeof(glm::mat4)), spots.data(),
                 GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(spots.size()));
    ++stats_.drawCalls;
    stats_.triangles += 2 * (long long)spots.size();
}

// The lamps' and headlights' pools, only at night, and only the lamps near
// enough to matter: each pool is paid for in pixels.
void SceneRenderer::collectPools(const FrameView& view, const SkyLook& sky, Vec3 eye) {
    pools_.clear();
    if (sky.night < 0.5f || highShading_) return;  // the high tier lights them per pixel
    for (const Vec3& lamp : lamps_) {
        if (glm::distance(lamp, eye) > 160.0f) continue;
        const Vec3 foot{lamp.x, kPoolHeight, lamp.z};
        pools_.push_back(glm::scale(glm::translate(glm::mat4(1.0f), foot),
                                    Vec3{2 * kPoolRadius, 1.0f, 2 * kPoolRadius}));
    }
    if (!view.hasBus) return;
    const Vec3 ahead = view.busRotation * kForward;
    const Vec3 nose = view.busPosition + ahead * (view.busBuild.size.z * 0.5f + kHeadlightReach * 0.5f);
    glm::mat4 beam = glm::translate(glm::mat4(1.0f), Vec3{nose.x, 0.03f, nose.z});
    beam = beam * glm::mat4_cast(view.busRotation);
    pools_.push_back(glm::scale(beam, Vec3{view.busBuild.size.x * 2.2f, 1.0f, kHeadlightReach}));
}

void SceneRenderer::drawBlobs(const glm::mat4& viewProj) {
    if (blobs_.empty() && pools_.empty()) return;
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    blob_.use();
    blob_.set("uViewProj", viewProj);
    glBindVertexArray(blobVao_);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    blob_.set("uSpot", glm::vec4{0.0f, 0.0f, 0.0f, 0.5f});
    drawSpots(blobs_);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    blob_.set("uSpot", glm::vec4{1.0f, 0.78f, 0.45f, 0.55f});
    drawSpots(pools_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// The high tier's lit pass: the sun's map of what moves first, then its
// program with the night's lights.
void SceneRenderer::shadeHigh(const FrameView& view, const SkyLook& sky, const glm::mat4& viewProj,
                              Vec3 eye, float fogEnd, bool textures) {
    if (sunShadows_)
        high_->shadows().render([this] {
            drawBatches();
            models_.draw(stats_);
        });
    NightLights lights;
    lights.night = sky.night;
    lights.lamps = lamps_;
    lights.headlights = view.hasBus;
    lights.busPosition = view.busPosition;
    lights.busRotation = view.busRotation;
    lights.busSize = view.busBuild.size;
    const Vec3 skyTint = glm::mix(sky.horizon, sky.zenith, 0.3f);
    setLight(high_->use(lights, eye, skyTint, textures, sunShadows_), viewProj, sky, eye, fogEnd,
             false);
}

void SceneRenderer::drawMarkers(const FrameView& view, Vec3 eye) {
    if (view.targets.empty()) return;
    for (ShapeBuffers& s : shapes_) s.batch.clear();
    // A slow pulse, seen over the roofs from anywhere on the route.
    const float pulse = 0.5f + 0.5f * float(std::sin(view.gameTime * 4.0));
    for (const Vec3& t : view.targets) {
        // Within the fade's near end a marker is wholly clear: no pixels to pay.
        if (glm::distance(t, eye) < kMarkerFade * kMarkerClear) continue;
        const float radius = kMarkerRadius * (0.85f + 0.15f * pulse);
        const glm::mat4 column =
            glm::scale(glm::translate(glm::mat4(1.0f), t + Vec3{0.0f, kMarkerHeight * 0.5f, 0.0f}),
                       Vec3{radius, kMarkerHeight, radius});
        addInstance(int(VisualShape::Cylinder), column, {1.0f, 0.7f, 0.1f, 0.45f + 0.3f * pulse},
                    1.0f);
        // Point down: turned over, not mirrored, so its faces keep their winding.
        glm::mat4 cone = glm::translate(glm::mat4(1.0f), t + Vec3{0.0f, 6.0f + pulse, 0.0f});
        cone = glm::rotate(cone, glm::radians(180.0f), Vec3{1.0f, 0.0f, 0.0f});
        addInstance(int(VisualShape::Cone), glm::scale(cone, Vec3{2.4f, 3.0f, 2.4f}),
                    {1.0f, 0.55f, 0.05f, 0.9f}, 1.0f);
    }
    // Over everything and clear of the fog: the way on shows from the start
    // of each leg, over the roofs, however far the checkpoint is.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Only the faces towards the eye: the far side of a see-through column
    // would cost as many pixels again for little to see.
    glDisable(GL_DEPTH_TEST);
    lit_.set("uNearFade", kMarkerFade);
    lit_.set("uFogStart", kNoFog);
    lit_.set("uFogEnd", 2.0f * kNoFog);
    drawBatches();
    lit_.set("uNearFade", 0.0f);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

void SceneRenderer::drawMask(const FrameView& view, int width, int height,
                             const ViewPreference& preference) {
    mask_ = true;
    draw(view, width, height, preference);
    mask_ = false;
}

void SceneRenderer::draw(const FrameView& view, int width, int height,
                         const ViewPreference& preference) {
    stats_ = {};
    // Errors raised before (the screens' drawing) are not the scene's; a
    // lost context may report one for ever, so the draining stops.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    const bool multisampled = preference.highQuality && preference.highParts.multisample &&
                              problem_.empty() &&
                              bindMultisampled(width, height);
    drawScene(view, width, height, preference);
    if (multisampled) resolveMultisampled(width, height);
    stats_.sceneDrawCalls = stats_.drawCalls;
    stats_.sceneTriangles = stats_.triangles;
    stats_.glError = glGetError();
}

// The high tier's program, shadow map and textures are made when it is
// first drawn, so a game that stays in the low tier never holds them; once
// made they stay for every switch back. If they cannot be made the frame is
// drawn in the low tier, and why is told once.
bool SceneRenderer::highTierReady() {
    if (high_) return true;
    if (!highProblem_.empty()) return false;
    auto high = std::make_unique<HighTierLook>();
    highProblem_ = high->make(shaderPrologue(dialect_), kLitVertex);
    if (!highProblem_.empty()) {
        std::cerr << "the high picture tier could not start, the low tier stays: " << highProblem_
                  << '\n';
        return false;
    }
    high_ = std::move(high);
    return true;
}

void SceneRenderer::drawScene(const FrameView& view, int width, int height,
                              const ViewPreference& preference) {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!problem_.empty()) return;
    Vec3 eye;
    Quat turn;
    placeCamera(view, preference, eye, turn);
    const float aspect = float(width) / float(std::max(height, 1));
    const glm::mat4 projection = glm::perspective(glm::radians(view.camera.fieldOfView), aspect,
                                                  view.camera.nearClip, view.camera.farClip);
    const glm::mat4 viewProj = projection * viewMatrix(eye, turn);
    // A screen with nothing in the world (the title card) is sky and widgets.
    const bool world =
        !view.objects.empty() || view.hasBus || !view.targets.empty() || !view.particles.empty();
    if (!world) {
        drawSky(view, viewProj, {false, false, eye, 0.0f, 1.0f, 0.0f, 0.0f});
        return;
    }

    const SkyLook& sky = skyLook(view.sky);
    const float fogEnd = std::min(view.camera.farClip, 700.0f) * 0.95f;

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    // Made before the lit program is bound, as making it binds its own.
    highShading_ = preference.highQuality && !mask_ && highTierReady();
    lit_.use();
    setLight(lit_, viewProj, sky, eye, fogEnd, mask_);

    sunShadows_ = preference.highParts.sunShadows;
    mergeStatic(view);
    if (highShading_)
        high_->shadows().fit(view.hasBus ? view.busPosition : eye + turn * kForward * 15.0f,
                             kSunDirection);
    models_.begin(view, eye, mask_, kBusMask);
    collect(view);
    if (highShading_) shadeHigh(view, sky, viewProj, eye, fogEnd, preference.highParts.textures);
    // Near things first, the scenery nearest first after them: every pixel
    // already covered skips the shading of what lies behind it. Scenery
    // beyond the fog's end would only show as fog, which the sky's horizon
    // already is.
    drawBatches();
    models_.draw(stats_);
    drawStatic(viewProj, eye, fogEnd);
    // The mask has no sky to hold the ground beyond the level's.
    if (mask_) drawGround(sky);
    if (!mask_) {
        glDisable(GL_CULL_FACE);
        // A level's ground reaches far round the eye; the garage has none.
        const float height = std::max(eye.y - kGroundBeyond, 0.1f);
        drawSky(view, viewProj,
                {true, floorAround(floorLow_, floorHigh_, eye, kOwnGroundReach), eye, fogEnd * 0.3f, fogEnd,
                 -std::atan(height / kOwnGroundReach) - 0.02f, view.camera.farClip * 0.5f});
        glEnable(GL_CULL_FACE);
        collectPools(view, sky, eye);
        drawBlobs(viewProj);
        lit_.use();
        drawMarkers(view, eye);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace busline::frontend
