// An on-screen slider. Its value always lies within [minValue, maxValue]:
// setting it clamps, so scripts can add steps without checking the range.
#pragma once

#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class Slider : public Script<Slider> {
  public:
    static void describe(ScriptType<Slider>& t);

    float minValue = 0.0f;
    float maxValue = 1.0f;

    float value() const { return value_; }
    void setValue(float v);

  private:
    float value_ = 0.0f;
};

}  // namespace busline
