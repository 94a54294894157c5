// The triangles a static scenery object shows, in world space, ready to be
// merged into the level's one scenery buffer. A plain object is its shape;
// an object whose look names a kind the renderer knows ("brick", "plaster",
// "glass" buildings, a "shelter", a "station" and its "stationRoof" over
// the bays, a "wash" roof, a "garage", an "aeroplane" on its stand, "water"
// with its quay, a "field") is dressed with its detail built as geometry
// with colours per vertex: window grids by storey, doors, roofs, shop
// fronts, posts, brushes, wings, boats (the larger shapes of the places by
// their builders in PlaceShapes). The
// detail varies with a seed taken from where the object stands, so the same
// level always looks the same and two streets differ. Every vertex names
// the surface it belongs to (brick, glass, asphalt ...) for the high tier's
// detail; the low tier ignores it.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/view/FrameView.h"

namespace busline::frontend {

// The glow a vertex takes: none, always (lamps, signs), or only at night
// (windows, which show glass by day).
inline constexpr float kGlowNone = 0.0f;
inline constexpr float kGlowAlways = 1.0f;
inline constexpr float kGlowAtNight = 2.0f;

struct SceneryVertex {
    Vec3 position;
    Vec3 normal;
    glm::vec4 color;
    float glow;
    float surface = 0.0f;  // a Surface (SurfaceTextures), whose detail the high tier shows
};

// The object's own matrix without its size: its centre in the world.
glm::mat4 objectMatrix(const ObjectView& object);

void dressScenery(const ObjectView& object, std::vector<SceneryVertex>& out);

}  // namespace busline::frontend
