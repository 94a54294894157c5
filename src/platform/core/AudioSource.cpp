/*
 * Tracks whether a source plays, without producing sound itself; the engine's enable callbacks
 * start and stop it.
 */
#include "platform/core/AudioSource.h"

#include "platform/core/Engine.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

void AudioSource::describe(ScriptType<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("loop", &AudioSource::loop);
    t.field("playOnEnable", &AudioSource::playOnEnable);
    t.op("Play", &AudioSource::play);
}

void AudioSource::play() {
    // A request to a disabled source is dropped, not kept for later, and does not raise playCount.
    if (!isActiveAndEnabled()) return;
    playing_ = true;
    ++playCount_;
    noteChanged();
}

bool AudioSource::isAudible() const {
    return playing_ && isActiveAndEnabled() && !engine().audioPaused();
}

void AudioSource::onEnable() {
    if (playOnEnable) play();
}

void AudioSource::onDisable() {
    playing_ = false;
}

}  // namespace busline
