// A spinner: turns its object about one of its own axes every frame. It turns
// the wash machinery of the car wash and the wheels of the traffic vehicles;
// those scripts switch it on and off through its enable switch.
//
// The angle is per frame, not per second, so the spin is faster at a higher
// frame rate. Only one axis turns: X wins over Y, Y over Z.
#pragma once

#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class RotateCheckpoint : public Script<RotateCheckpoint> {
  public:
    static void describe(ScriptType<RotateCheckpoint>& t);

    float rotateSpeed = 2.0f;  // degrees per frame
    bool rotateX = false;
    bool rotateY = false;
    bool rotateZ = false;

    void update() override;
};

}  // namespace busline
