// A computer-driven vehicle that follows its path (a PathMover on the same
// object, set up in the scene) and halts while the player's vehicle pushes
// against it. Every contact with the player's vehicle that ends starts its own
// 6-second wait, after which the vehicle drives on from where it stopped; if
// the two touch again by then, the next physics step in contact halts it
// once more.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/ui/Slider.h"

namespace busline {

template <class D>
class ScriptType;

class AI : public Script<AI> {
  public:
    static void describe(ScriptType<AI>& t);

    Ref<Slider> power;  // a gauge of the scene; the vehicle does not read it

  private:
    bool isPause = false;  // see driving()

  public:
    List<ObjectRef> Wheelss;  // each wheel carries a RotateCheckpoint

    // Set while the vehicle drives along its path, clear while it is held.
    bool driving() const { return isPause; }

    void onStart() override;
    void onCollisionStay(SceneObject& other) override;
    void onCollisionExit(SceneObject& other) override;

    TimedSequence DelayDriveOn();

  private:
    void spinWheels(bool on);
};

}  // namespace busline
