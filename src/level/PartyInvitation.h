// Sits on the driving screen's party button. In the levels whose weather or
// sparkle the button starts (20 to 29), the button pulses from the level's
// first frame until it is pressed once (the press clears Button::pulsing);
// elsewhere it stays plain. It decides once, on the first frame, when the
// level controller has read the level, and then rests.
#pragma once

#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class PartyInvitation : public Script<PartyInvitation> {
  public:
    static void describe(ScriptType<PartyInvitation>& t);

    static constexpr int kFirstLevel = 20;
    static constexpr int kLastLevel = 29;

    void update() override;
};

}  // namespace busline
