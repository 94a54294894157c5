/*
 * Exposes a slider's range and value to scripts, with writes to the value going through the
 * clamping setter.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/core/ScriptRegistry.h"

namespace busline {

void Slider::describe(ScriptType<Slider>& t) {
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.property("value", &Slider::value, &Slider::setValue);
}

void Slider::setValue(float v) {
    // std::clamp needs low <= high; the inner max turns a reversed range, say 5 to 2, into the
    // single value 5.
    value_ = std::clamp(v, minValue, std::max(minValue, maxValue));
}

}  // namespace busline
