// Draws the 3D part of a frame view with what OpenGL 3.3 core and OpenGL ES
// 3.0 share (Gl.h): the sky as a vertical gradient, the ground, every
// object's shape and colour lit by a sun and the sky's ambient light with
// distance fog, soft blobs under objects that cast shadows, a pulsing column
// over each current checkpoint and the particle effects that play.
//
// GPU buffers live across frames: one unit mesh per shape, drawn instanced
// with a model matrix and colour per object; the static scenery (objects
// that never move) is merged into one buffer of chunks once
// (SceneryChunks.h), and merged again only when the set of static objects
// changes; a frame draws the chunks in view, nearest first. Objects whose
// look names a model (buses, people) are built in code by a ModelPainter,
// all in one draw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/GlProgram.h"
#include "frontend/ModelPainter.h"
#include "frontend/SceneryChunks.h"
#include "platform/view/FrameView.h"

namespace busline::frontend {

struct SkyLook;
class HighTierLook;

// What a frame submitted: the scene's draws, and with them (in a screen's
// figures) the widgets' draws, which count against the same budget.
struct RenderStats {
    int drawCalls = 0;
    long long triangles = 0;
    int sceneDrawCalls = 0;  // of them, the 3D scene's
    long long sceneTriangles = 0;
    long long modelTriangles = 0;  // of them, the buses' and people's, all in one draw call
    GLenum glError = GL_NO_ERROR;  // the first the scene's drawing raised
};

// The high tier's parts, each on in play; a benchmark weighs them one by one.
struct HighTierParts {
    bool multisample = true;
    bool textures = true;
    bool sunShadows = true;
};

// How the player set the view: the chase view's distance from the bus
// (a multiplier) and lift, and the picture's quality tier.
struct ViewPreference {
    float distanceScale = 1.0f;
    float extraHeight = 0.0f;  // metres
    // The high tier draws the world four times multisampled, anti-aliasing
    // its edges, with textured surfaces, the sun's shadows of what moves and
    // per-pixel lamplight at night (HighTierLook); the low tier, software
    // rendering's default, does none of it.
    bool highQuality = false;
    HighTierParts highParts;
};

class SceneRenderer {
  public:
    explicit SceneRenderer(GlDialect dialect);
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer();

    // Empty when the GPU objects were made, else why not.
    const std::string& problem() const { return problem_; }

    void draw(const FrameView& view, int width, int height, const ViewPreference& preference);
    // The same view as a mask, for measuring what shows: every object in its
    // own colour, unlit and unfogged, the player's bus in pure magenta, on
    // black where the sky would be; no shadows, markers or particles.
    void drawMask(const FrameView& view, int width, int height, const ViewPreference& preference);
    const RenderStats& stats() const { return stats_; }

  private:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        float emissive;
    };
    struct ShapeBuffers {
        GLuint vao = 0, vertices = 0, instances = 0;
        GLsizei vertexCount = 0;
        std::vector<Instance> batch;
    };

    void drawScene(const FrameView& view, int width, int height, const ViewPreference& preference);
    bool mask_ = false;
    void makeShape(int shape);
    void collect(const FrameView& view);
    void addInstance(int shape, const glm::mat4& model, const Color& color, float emissive);
    void mergeStatic(const FrameView& view);
    // What the sky needs to know of the world: whether there is one, and
    // the eye and fog that the ground beyond the level's is seen through.
    // `dome`: the sky only over the eye, down to `lowest` radians under
    // the horizon, at `radius` metres round it (the ground below is the
    // level's own).
    struct SkyFog {
        bool world;
        bool dome;
        Vec3 eye;
        float start, end;
        float lowest, radius;
    };
    void drawSky(const FrameView& view, const glm::mat4& viewProj, const SkyFog& fog);
    void drawBatches();
    void drawStatic(const glm::mat4& viewProj, Vec3 eye, float reach);
    void drawGround(const SkyLook& sky);
    void collectPools(const FrameView& view, const SkyLook& sky, Vec3 eye);
    void drawSpots(const std::vector<glm::mat4>& spots);
    void drawBlobs(const glm::mat4& viewProj);
    void drawMarkers(const FrameView& view, Vec3 eye);
    void shadeHigh(const FrameView& view, const SkyLook& sky, const glm::mat4& viewProj, Vec3 eye,
                   float fogEnd, bool textures);
    GLenum windowColourFormat() const;
    bool highTierReady();
    bool bindMultisampled(int width, int height);
    void resolveMultisampled(int width, int height);

    GlDialect dialect_;
    std::string problem_;
    GlProgram lit_, sky_, blob_;
    std::vector<ShapeBuffers> shapes_;
    ModelPainter models_;
    GLuint skyVao_ = 0;
    GLuint staticVao_ = 0, staticBuffer_ = 0;
    std::vector<SceneryChunk> chunks_;
    Vec3 floorLow_{0.0f}, floorHigh_{-1.0f};  // the scenery's floor (SceneryChunks)
    std::uint64_t staticKey_ = 0;
    GLuint blobVao_ = 0, blobQuad_ = 0, blobInstances_ = 0;
    std::vector<glm::mat4> blobs_;
    std::vector<glm::mat4> pools_;  // light on the ground at night
    std::vector<Vec3> lamps_;       // where the static scenery's lamps glow
    RenderStats stats_;
    GLuint msFramebuffer_ = 0, msColour_ = 0, msDepth_ = 0;
    int msWidth_ = 0, msHeight_ = 0;
    std::unique_ptr<HighTierLook> high_;  // made when the high tier is first drawn
    std::string highProblem_;             // why it could not be, once it was tried
    bool highShading_ = false;            // this frame in the high tier
    bool sunShadows_ = false;             // and with the sun's shadow map
};

}  // namespace busline::frontend
