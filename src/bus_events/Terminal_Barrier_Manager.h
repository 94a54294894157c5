// A terminal barrier gate: open while the player's vehicle is inside its
// trigger volume, closing when it leaves. Its object carries the volume and an
// animator with the flags "Open_Barrier" and "Close_Barrier".
//
// Opening is asked for at every physics step inside, not at the entry, so the
// gate opens one step after the vehicle arrives. Each exit holds
// "Close_Barrier" up for 3 seconds of its own; a vehicle that comes back
// within them sees both flags raised until that exit's 3 seconds are over.
#pragma once

#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;
class Animator;

class Terminal_Barrier_Manager : public Script<Terminal_Barrier_Manager> {
  public:
    static void describe(ScriptType<Terminal_Barrier_Manager>& t);

    void onTriggerStay(SceneObject& other) override;
    void onTriggerExit(SceneObject& other) override;

    TimedSequence Reset_Animator();

  private:
    Animator& gate() const;
};

}  // namespace busline
