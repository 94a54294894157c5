// A camera that stands where it was put and turns to keep the live object
// with its target's tag in view (the player's bus), and, while both fit in
// the widest lens, a second object beside it (the closing views: the bus and
// the aeroplane climbing away), widening the lens to frame both. Like a
// camera operator it zooms: the lens of its Camera narrows with the
// distance, so the bus keeps its size in the picture.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class TrackingCamera : public Script<TrackingCamera> {
  public:
    static void describe(ScriptType<TrackingCamera>& t);

    std::string targetTag = "Player";
    ObjectRef alsoFrame;  // may be empty
    // How fast the view turns toward where it should look, per second of
    // game time; 0 or less turns at once.
    float smoothing = 3.0f;
    // Metres of the scene the lens's height spans at the target; the widest
    // and narrowest lens, in degrees.
    float frameSpan = 11.0f;
    float widestLens = 55.0f;
    float narrowestLens = 8.0f;

    void onEnable() override;
    void lateUpdate() override;

  private:
    const SceneObject* findTarget() const;
    float lensFor(float distance) const;

    bool placed_ = false;
    Vec3 lookingAt_{0.0f};
    float lens_ = 55.0f;
};

}  // namespace busline
