/*
 * Binds the names used for a visual's fields to its members, and turns the shape's text into the
 * enum.
 */
#include "platform/view/Visual.h"

#include "platform/core/ScriptRegistry.h"

namespace busline {

void Visual::describe(ScriptType<Visual>& t) {
    t.field("shape", &Visual::shape);
    t.field("size", &Visual::size);
    t.field("center", &Visual::center);
    t.field("color", &Visual::color);
    t.field("texture", &Visual::texture);
    t.field("castsShadow", &Visual::castsShadow);
    t.field("emissive", &Visual::emissive);
    t.field("model", &Visual::model);
}

// The match is exact, case included: "Cone" gives Cone, while "cone", an empty string or an
// unknown name falls through to Box without a report here.
VisualShape Visual::shapeKind() const {
    static constexpr struct {
        const char* name;
        VisualShape kind;
    } kShapes[] = {{"Box", VisualShape::Box},       {"Cylinder", VisualShape::Cylinder},
                   {"Sphere", VisualShape::Sphere}, {"Capsule", VisualShape::Capsule},
                   {"Plane", VisualShape::Plane},   {"Cone", VisualShape::Cone}};
    for (const auto& s : kShapes)
        if (shape == s.name) return s.kind;
    return VisualShape::Box;
}

}  // namespace busline
