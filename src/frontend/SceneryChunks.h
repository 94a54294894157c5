// The static scenery of a level cut into chunks for drawing: one chunk per
// square of ground, holding the dressed triangles of the objects that stand
// in it, and one more for the wide pieces that span many squares (the
// ground, road and pavement stretches, an airfield). In software rendering
// a pixel costs what triangles do not, so the order inside the buffer is
// chosen to spare pixels: within a chunk the objects go from the highest
// top down (markings before the road they lie on, the road before the
// ground), and each frame draws only the chunks the camera sees, nearest
// first, so the depth test turns hidden pixels away before they are shaded.
// Pure arithmetic on the frame view: it knows nothing of OpenGL.
#pragma once

#include <vector>

#include "frontend/SceneryDressing.h"
#include "platform/core/Math.h"
#include "platform/view/FrameView.h"

namespace busline::frontend {

struct SceneryChunk {
    Vec3 low{0.0f}, high{0.0f};  // the box round its triangles
    int first = 0;               // its first vertex in the merged buffer
    int count = 0;               // its vertices
    bool wide = false;           // the wide pieces' chunk, drawn after the others
};

struct SceneryChunks {
    std::vector<SceneryVertex> vertices;  // chunk after chunk
    std::vector<SceneryChunk> chunks;
    std::vector<Vec3> lamps;  // where the glowing lamp globes stand
    // The box round the widest flat piece (a level's ground), empty when
    // there is none: where it lies round the eye, nothing below shows past it.
    Vec3 floorLow{0.0f}, floorHigh{-1.0f};
};

// Whether the floor box [low, high] reaches `reach` metres round `eye` on
// every side, under it.
bool floorAround(Vec3 low, Vec3 high, Vec3 eye, float reach);

// Metres along a side of a chunk's square of ground.
inline constexpr float kChunkSide = 64.0f;

// The static objects of `objects` (those that do not move), dressed and cut.
SceneryChunks chunkScenery(const std::vector<ObjectView>& objects);

// The chunks (indices into `chunks`) inside the view of `viewProj` and
// within `reach` metres of `eye`: the square chunks nearest first, then the
// wide one.
std::vector<int> chunksInView(const std::vector<SceneryChunk>& chunks, const glm::mat4& viewProj,
                              Vec3 eye, float reach);

}  // namespace busline::frontend
