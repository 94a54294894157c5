// The checkpoint chain of a level: the route's checkpoints are shown one at a
// time, and whoever reaches the current one (a stop, the driver's pick-up
// point, the driver himself) moves the chain on to the next. Passed
// checkpoints are removed a second later; the chain never goes back.
//
// The chain is built when its object is created, before any script starts,
// so `Target` is already set when the other scripts first read it.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class MyPathManager : public Script<MyPathManager> {
  public:
    static void describe(ScriptType<MyPathManager>& t);

    // The chain of the current scene (empty between scenes).
    static Ref<MyPathManager> _instance;

    // One group per level, 0 to 29; a group's children are its checkpoints in route order.
    List<ObjectRef> CheckPointManage;
    List<ObjectRef> CkManagerChilds;  // the current level's checkpoints
    ObjectRef Target;                 // the current checkpoint
    int count = 0;                    // position of Target in CkManagerChilds
    int count1 = 0;                   // number of checkpoints of the level
    int count2 = 0;                   // the level being played

    void onCreate() override;

    // Makes the next checkpoint the target and returns it; at the last one
    // (or with no chain) nothing changes.
    ObjectRef GoToNextCheckPoint();

  private:
    void build();
};

}  // namespace busline
