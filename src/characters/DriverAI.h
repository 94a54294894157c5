// The bus driver's walk to the bus: once the pick-up stop sends him off he
// walks in a straight line to the boarding point of the bus in play, and on
// arrival he has boarded: his figure is hidden and the start button shows.
#pragma once

#include "platform/core/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class DriverAI : public Script<DriverAI> {
  public:
    static void describe(ScriptType<DriverAI>& t);

    List<ObjectRef> MoveToPoint;  // the boarding point of each bus, by bus number
    float Speed = 1.0f;           // world units per second
    float BusDistance = 0.5f;     // the driver boards within this distance of the point
    ObjectRef Driver;             // the figure hidden on boarding (this object or one above it)
    ObjectRef Start_btn;          // the driving screen's start button

    void onStart() override;
    void update() override;

    // Sends the driver to the bus.
    void MoveToward();

    bool walking() const { return MoveTo; }

  private:
    void board();

    // Never cleared: hiding the driver on boarding is what ends the walk.
    bool MoveTo = false;
    Ref<Animator> anim;
};

}  // namespace busline
