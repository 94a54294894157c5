// The driver's own volume: when he walks into a "DriverPoint" volume the
// chain moves on, and a second later the driving camera and the on-screen
// controls come up behind a short black-and-white overlay.
#pragma once

#include "platform/core/Script.h"
#include "platform/core/TimedSequence.h"

namespace busline {

template <class D>
class ScriptType;

class Driver_Collision : public Script<Driver_Collision> {
  public:
    static void describe(ScriptType<Driver_Collision>& t);

    void onTriggerEnter(SceneObject& other) override;

    TimedSequence DelayDriver_2();
};

}  // namespace busline
