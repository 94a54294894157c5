// Shapes of the places built as low-poly geometry with colours per vertex,
// for the scenery dressing: each builder takes the piece's full size and
// writes in its own space (x across the road, y up from the piece's
// centre, z along the road).
#pragma once

#include "frontend/ModelParts.h"
#include "platform/core/Math.h"

namespace busline::frontend {

// The station's roof over its bays: a shallow pitched roof on two rows of
// columns, a lit name band along both sides and a sign board at each end
// facing the road, so the hall reads from the approach and from the side
// view of the bus at its bay. `size` is the hall's span across, its height
// from the ground to the eaves and its length; on its near side (-x, where
// the side view stands) the columns stand only at the ends.
void buildStationRoof(Vec3 size, ModelBuilder& out);

// An airliner, nose along +z, its belly 3 m below its middle: a round
// fuselage with nose and tail cones, a cockpit's windows, a band of cabin
// windows, swept wings with a little dihedral, an engine under each, a fin
// in `livery` and the tailplanes. About 40 m long and 36 m across the
// wings, the proportions that tell an aeroplane at a glance from any side.
void buildAirliner(const glm::vec4& livery, ModelBuilder& out);

}  // namespace busline::frontend
