// The aeroplane of the aeroplane levels: waits until the bus's event script
// starts it, then flies every frame toward `MoveToPoint`, facing it, and hides
// `Aeroplane` once it is within `BusDistance` of it. There is no way back to
// waiting: the flight flag is never cleared, and after arrival the steps go
// on with no further effect while the script's object stays active.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class AeroplaneAI : public Script<AeroplaneAI> {
  public:
    static void describe(ScriptType<AeroplaneAI>& t);

    ObjectRef MoveToPoint;     // where the flight ends
    float Speed = 0.0f;        // world units per second of game time
    float BusDistance = 0.0f;  // arrival radius around MoveToPoint
    bool MoveTo = false;       // the flight is on
    ObjectRef Aeroplane;       // hidden on arrival

    void MoveToward();

    void update() override;
};

}  // namespace busline
