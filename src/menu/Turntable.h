// Turns its object slowly about the vertical, in game time: the garage's
// bus on show, on its stand.
#pragma once

#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class Turntable : public Script<Turntable> {
  public:
    static void describe(ScriptType<Turntable>& t);

    float degreesPerSecond = 20.0f;

    void update() override;
};

}  // namespace busline
