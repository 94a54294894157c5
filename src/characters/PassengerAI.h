// A waiting passenger or a rider figure that walks a fixed list of points
// when a stop tells it to: towards the bus when boarding, away from it when
// alighting. Each figure carries one list per bus, because every bus has its
// doors in a different place. It walks one step per frame at its own speed,
// plays "Walk" while moving and stops at the last point.
#pragma once

#include "platform/core/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class PassengerAI : public Script<PassengerAI> {
  public:
    static void describe(ScriptType<PassengerAI>& t);

    float Speed = 1.0f;     // world units per second
    float Distance = 0.1f;  // a point within this distance counts as reached
    // The lists are paired with the buses out of name order: bus 0 walks
    // MoveToPoint_1, bus 1 MoveToPoint_4, bus 2 MoveToPoint_3, bus 3 MoveToPoint_2.
    List<ObjectRef> MoveToPoint_1;
    List<ObjectRef> MoveToPoint_4;
    List<ObjectRef> MoveToPoint_3;
    List<ObjectRef> MoveToPoint_2;

    void onStart() override;
    void update() override;

    // Starts the walk; on a walking figure it changes nothing.
    void MoveToward();

    bool walking() const { return MoveTo; }
    int pointIndex() const { return count; }

  private:
    // The list the bus in play walks, or nullptr for a bus without one.
    List<ObjectRef>* pointsFor(int busNo);
    void walkStep(List<ObjectRef>& points);

    bool MoveTo = false;
    Ref<Animator> anim;
    int count = 0;  // the point being walked to; never reset, so a figure walks its list once
};

}  // namespace busline
