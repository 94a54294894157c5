// People as the renderer builds them: a head with hair, a torso, arms and
// legs of square rods, in clothes, skin and hair picked from palettes by a
// seed, so a crowd varies while each person keeps their looks; the driver
// wears the company's uniform and cap. Poses: standing, a walk cycle by
// phase (legs swing from the hips with the knee bending as the leg comes
// through, arms swing against them) and sitting. About two hundred
// triangles a person.
#pragma once

#include <cstdint>

#include "frontend/ModelParts.h"

namespace busline::frontend {

enum class FigurePose { Standing, Walking, Sitting };

enum class HairStyle { Short, Long, Bald };

struct FigureLook {
    glm::vec4 skin, hair, top, legs, shoes;
    HairStyle hairStyle = HairStyle::Short;
    bool skirt = false;    // the legs' colour covers the thighs only
    bool uniform = false;  // the driver's: a shirt collar and a peaked cap
    float stature = 1.0f;  // a share of the figure's height
    float breadth = 1.0f;  // a share of the usual shoulders' width
};

FigureLook figureLook(std::uint64_t seed, bool driver);

// A figure `height` metres tall standing on the origin and facing +z, in
// `pose`; `phase` is the walk cycle's angle (a full step of both legs is
// two pi).
void buildFigure(const FigureLook& look, float height, FigurePose pose, float phase,
                 ModelBuilder& out);

}  // namespace busline::frontend
