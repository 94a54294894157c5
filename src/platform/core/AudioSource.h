// An audio source. Playing starts the clip from its beginning, restarting it
// if it already plays; the component's enable switch mutes it (a disabled
// source does not play). `playOnEnable` starts it whenever it is enabled,
// which is how level and menu music behave. The engine's global audio pause
// holds every source at once.
#pragma once

#include <string>

#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class AudioSource : public Script<AudioSource> {
  public:
    static void describe(ScriptType<AudioSource>& t);

    std::string clip;
    bool loop = false;
    bool playOnEnable = false;

    void play();
    void stop() { playing_ = false; }
    // Playing, enabled, and not held by the global pause.
    bool isAudible() const;
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }

    void onEnable() override;
    void onDisable() override;

  private:
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace busline
