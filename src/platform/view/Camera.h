// A camera's lens. The view is drawn from the live Camera with the highest
// depth (the last in scene order among equals); scripts switch views by
// activating and deactivating camera objects.
#pragma once

#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class Camera : public Script<Camera> {
  public:
    static void describe(ScriptType<Camera>& t);

    float fieldOfView = 60.0f;  // degrees, vertical
    float nearClip = 0.3f;      // metres
    float farClip = 1500.0f;    // metres
    int depth = 0;
};

}  // namespace busline
