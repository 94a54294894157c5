// The unit mesh of each shape a Visual can take, flat shaded (a normal per
// face), centred on the origin and one metre across each axis: a renderer
// scales it by the Visual's size. Cylinders and cones stand along y; a plane
// lies in x-z facing up. Capsules are drawn as a cylinder and two spheres.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/view/Visual.h"

namespace busline::frontend {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

// Triangles, three vertices each, counter-clockwise seen from outside.
std::vector<MeshVertex> unitMesh(VisualShape shape);

}  // namespace busline::frontend
