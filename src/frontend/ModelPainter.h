// Draws the objects whose look names a model (a bus by its look, a figure)
// in place of their shape: every model of a frame is built in code into
// one world-space buffer and drawn in one call with the scene's lit
// program, so a crowd costs triangles, not draw calls.
//
// What the view shows over time it remembers by object id: how far each
// bus's doors have opened (they take a moment to open and shut), each
// figure's step in its walk cycle (advanced by the ground it covers, so
// the legs keep pace with its speed) and the bus's wheels while the
// physics holds the bus still.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "frontend/BusLooks.h"
#include "frontend/Gl.h"
#include "frontend/SceneryDressing.h"
#include "platform/view/FrameView.h"

namespace busline::frontend {

struct RenderStats;

// Where the lit programs find a SceneryVertex's parts, set on the bound
// vertex array for the bound buffer: the static scenery's and the models'.
void describeSceneryVertices();

class ModelPainter {
  public:
    ModelPainter();
    ModelPainter(const ModelPainter&) = delete;
    ModelPainter& operator=(const ModelPainter&) = delete;
    ~ModelPainter();

    // Starts a frame seen from `eye`; with `mask`, the player's bus is
    // drawn in `maskColour`.
    void begin(const FrameView& view, Vec3 eye, bool mask, const Color& maskColour);
    // Whether the object's look names a model built here.
    static bool knows(const ObjectView& object);
    // Builds the object's model; false when its model is none known here,
    // so the caller draws its shape.
    bool add(const ObjectView& object);
    // Draws what was added with the program in use (the lit one, or the sun's
    // shadow map's); the first draw of a frame uploads it.
    void draw(RenderStats& stats);

  private:
    struct BusTrack {
        std::array<float, kMaxDoors> open{};
        std::vector<WheelView> wheels;  // the last the physics reported
        int frame = 0;
    };
    struct FigureTrack {
        Vec3 last{0.0f};
        float phase = 0.0f;
        bool walking = false;
        int frame = 0;
    };

    void addBus(const ObjectView& object, const BusLook& look);
    void addFigure(const ObjectView& object, bool driver);
    void forgetUnseen();

    const FrameView* view_ = nullptr;
    Vec3 eye_{0.0f};
    bool mask_ = false;
    bool driverAbout_ = false;  // the driver walks in the view, so is not yet at the wheel
    glm::vec4 maskColour_{1.0f};
    int sceneLoad_ = -1;
    double lastTime_ = 0.0;
    float dt_ = 0.0f;
    int frame_ = 0;
    bool uploaded_ = false;
    std::vector<SceneryVertex> vertices_;
    std::unordered_map<std::uint64_t, BusTrack> buses_;
    std::unordered_map<std::uint64_t, FigureTrack> figures_;
    GLuint vao_ = 0, buffer_ = 0;
};

}  // namespace busline::frontend
