// The driving camera: follows its target (the bus) from behind and above,
// looking at it. The two orbit offsets turn the view around the bus (yaw
// about the vertical, pitch up or down); 0, 0 is the normal view from
// behind. The camera swings to a new view smoothly, in game time, so a
// paused game holds it still.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;
class SceneObject;

class ChaseCamera : public Script<ChaseCamera> {
  public:
    static void describe(ScriptType<ChaseCamera>& t);

    ObjectRef target;
    float distance = 12.0f;  // metres behind the target
    float height = 4.5f;     // metres above the target
    // How fast the view swings toward where it should be, per second of
    // game time; 0 or less turns at once.
    float smoothing = 4.0f;
    // Degrees about the vertical: negative carries the camera round to the
    // target's left, the door side of our buses, which keep to the left of
    // the road (-100: beside the doors, a little ahead); positive to its right.
    float yawOffset = 0.0f;
    float pitchOffset = 0.0f;  // degrees; positive raises the camera, negative lowers it

    void setOrbitOffsets(float yaw, float pitch);

    // The live chase camera of the bus's scene that follows `bus`; else the
    // first live one of the scene; else nullptr.
    static ChaseCamera* following(const SceneObject& bus);

    void onEnable() override;
    void lateUpdate() override;

  private:
    bool placed_ = false;
    float yaw_ = 0.0f;    // degrees the view stands at now, about the vertical
    float pitch_ = 0.0f;  // degrees the view stands at now, above the normal view
};

}  // namespace busline
