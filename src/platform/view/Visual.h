// What an object looks like: one shape from a small set, sized in metres in
// the object's space, with a material colour and an optional texture name.
// A renderer draws every live Visual at its object's world transform; the
// engine itself never reads it.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

enum class VisualShape { Box, Cylinder, Sphere, Capsule, Plane, Cone };

class Visual : public Script<Visual> {
  public:
    static void describe(ScriptType<Visual>& t);

    // "Box", "Cylinder", "Sphere", "Capsule", "Plane" or "Cone" in scene files.
    std::string shape = "Box";
    // Full extents along x, y, z. Cylinders, capsules and cones stand along y
    // with a diameter of x; a plane lies in x-z.
    Vec3 size{1.0f};
    Vec3 center{0.0f};
    Color color;
    // A procedural texture of the renderer's ("road", "brick", "grass", "glass", "kerb",
    // "paving", "concrete" ...); empty for none.
    std::string texture;
    // Casts a soft shadow blob on the ground (vehicles and figures).
    bool castsShadow = false;
    // Lit at night (windows, street lights).
    bool emissive = false;
    // A model the renderer builds in code instead of the shape: a bus by its
    // look ("CityBus", "ShortBus", "LongBus", "Coach"), drawn to `size`
    // around `center`, a person ("Figure", "Driver") `size.y` tall, or an
    // airliner ("Aeroplane", its fin in `color`);
    // empty for the plain shape.
    std::string model;

    VisualShape shapeKind() const;
};

}  // namespace busline
