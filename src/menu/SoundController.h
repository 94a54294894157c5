// Holds all of the game's audio while the object it sits on is shown. The
// pause is one global switch: hiding any object that carries this script
// resumes the audio, even while another such object is still shown.
#pragma once

#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class SoundController : public Script<SoundController> {
  public:
    static void describe(ScriptType<SoundController>& t);

    void onEnable() override;
    void onDisable() override;
};

}  // namespace busline
