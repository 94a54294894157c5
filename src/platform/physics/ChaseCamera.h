// The driving camera: follows its target (the bus) from behind and above,
// looking at it. The two orbit offsets turn the view around the bus (yaw
// about the vertical, pitch up or down); 0, 0 is the normal view from
// behind. The camera swings to a new view smoothly, in game time, so a
// paused game holds it still.
//
// Walls, buildings and trees between the bus and the camera's place pull it
// in toward the bus (a ball swept against the standing scenery through the
// physics backend): a wide ball eases the camera in before the obstacle
// reaches the line of sight, a ball the size of the lens's near corners
// never lets it into the geometry.
#pragma once

#include "platform/core/Math.h"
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

    // Metres from the target the camera may stand along its present line of
    // sight before it meets scenery (looked for out to twice `distance`), so a
    // view set further back by the player stays out of walls too.
    float room() const { return room_; }

    // The live chase camera of the bus's scene that follows `bus`; else the
    // first live one of the scene; else nullptr.
    static ChaseCamera* following(const SceneObject& bus);

    void onEnable() override;
    void lateUpdate() override;

  private:
    Vec3 pulledIn(Vec3 pivot, Vec3 wanted);

    bool placed_ = false;
    float reach_ = 1.0f;  // share of the way to the wanted place the camera stands at
    float room_ = 0.0f;
    float yaw_ = 0.0f;    // degrees the view stands at now, about the vertical
    float pitch_ = 0.0f;  // degrees the view stands at now, above the normal view
};

}  // namespace busline
