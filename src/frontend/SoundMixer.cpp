/*
 * Keeps a list of voices, each a place in a shared clip, and sums them into the device's buffer.
 * follow matches the voices to the view's sources and cues and sets the engine note's targets;
 * fill reads and advances them when the device pulls. Both sides share this state, so follow and
 * audible hold the device's lock, while fill takes none and relies on the device not pulling while
 * it is locked.
 */
#include "frontend/SoundMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/view/FrameView.h"

namespace busline::frontend {

namespace {

constexpr float kEffectGain = 0.8f;
constexpr float kMusicGain = 0.3f;  // well below the effects

// Holds the audio thread off the voices while the main thread changes them.
class Locked {
  public:
    // A null device is allowed: there is then nothing to lock.
    explicit Locked(AudioLock* d) : d_(d) {
        if (d_) d_->lock();
    }
    ~Locked() {
        if (d_) d_->unlock();
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    AudioLock* d_;
};

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

const Clip* SoundMixer::clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return &it->second;
    Clip made;
    if (!synthesise(name, made)) {
        if (std::find(unknown_.begin(), unknown_.end(), name) == unknown_.end())
            unknown_.push_back(name);
        return nullptr;
    }
    // Voices keep pointers to these clips. A std::map does not move its elements on insertion, and
    // nothing here erases them.
    return &clips_.emplace(name, std::move(made)).first->second;
}

SoundMixer::Voice* SoundMixer::voiceOf(std::uint64_t owner, const std::string& name) {
    for (Voice& v : voices_)
        if (v.owner == owner && v.name == name) return &v;
    return nullptr;
}

void SoundMixer::follow(const FrameView& view) {
    Locked lock(device_);
    if (view.sceneLoad != sceneLoad_) {
        // The last scene's sources and loops say nothing about this one.
        sceneLoad_ = view.sceneLoad;
        voices_.clear();
    }
    followSources(view);
    followCues(view);
    const bool running = view.hasBus && !view.audioPaused && view.clockRunning;
    noteHertz_ = engineHertz(view.busSpeedKmh, view.throttle);
    // An idling engine is still heard: 0.35 with no throttle, 0.675 at half, 1 at full.
    noteLoudness_ = running ? 0.35f + 0.65f * view.throttle : 0.0f;
}

// A source gone from the view (its object destroyed) takes its voice with it.
void SoundMixer::followSources(const FrameView& view) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) {
                                     // Cue voices have no source to match. They stay, even when
                                     // finished, for cue and oneShot to reuse, so a source's id
                                     // must differ from kCue.
                                     if (v.owner == kCue) return false;
                                     for (const SoundView& s : view.sounds)
                                         if (s.id == v.owner && s.clip == v.name) return false;
                                     return true;
                                 }),
                  voices_.end());
    for (const SoundView& source : view.sounds) {
        Voice* v = voiceOf(source.id, source.clip);
        if (!v) {
            const Clip* data = clip(source.clip);
            if (!data) continue;
            voices_.push_back({source.id, data, source.clip, 0, 0, false, false});
            v = &voices_.back();
        }
        // The voice remembers the last count it acted on, so a rise from 1 to 3 between two views
        // restarts the clip once.
        if (source.playCount > v->playCount) {
            v->playCount = source.playCount;
            v->at = 0;
        }
        v->loop = source.loop;
        v->audible = source.audible;
    }
}

void SoundMixer::cue(const std::string& name, bool on) {
    Voice* v = voiceOf(kCue, name);
    if (!v) {
        // A cue that is off and has no voice needs none made.
        if (!on) return;
        const Clip* data = clip(name);
        if (!data) return;
        voices_.push_back({kCue, data, name, 0, 0, true, false});
        v = &voices_.back();
    }
    v->audible = on;
}

void SoundMixer::oneShot(const std::string& name) {
    const Clip* data = clip(name);
    if (!data) return;
    Voice* v = voiceOf(kCue, name);
    if (!v) {
        voices_.push_back({kCue, data, name, 0, 0, false, true});
        return;
    }
    // Starting a sound that is still playing rewinds its one voice rather than laying a second
    // over it.
    v->at = 0;
    v->loop = false;
    v->audible = true;
}

// A loop's voice keeps its place while it is silent, so it goes on where it stopped.
void SoundMixer::followCues(const FrameView& view) {
    for (const std::string& name : view.soundsStarted) oneShot(name);
    for (const std::string& name : view.soundCues) cue(name, !view.audioPaused);
    for (Voice& v : voices_)
        if (v.owner == kCue && v.loop && !listed(view.soundCues, v.name)) v.audible = false;
}

std::vector<std::string> SoundMixer::audible() const {
    Locked lock(device_);
    std::vector<std::string> names;
    // A one-shot that has run out no longer counts, though its voice is still in the list.
    for (const Voice& v : voices_)
        if (v.audible && v.clip && (v.loop || v.at < v.clip->samples.size()))
            names.push_back(v.name);
    if (noteLoudness_ > 0.0f) names.push_back("engine");
    return names;
}

void SoundMixer::fill(float* out, int count) {
    std::fill(out, out + count, 0.0f);
    mix(out, count);
}

void SoundMixer::mix(float* out, int count) {
    for (Voice& v : voices_) {
        // A silenced voice keeps its place, so a paused loop resumes where it was.
        if (!v.audible || !v.clip || v.clip->samples.empty()) continue;
        const std::vector<float>& s = v.clip->samples;
        const float gain = v.clip->music ? kMusicGain : kEffectGain;
        for (int i = 0; i < count; ++i) {
            // Tested before the read, so the index stays in range. A finished one-shot keeps its
            // place at the end and adds nothing until it is rewound.
            if (v.at >= s.size()) {
                if (!v.loop) break;
                v.at = 0;
            }
            out[i] += gain * s[v.at++];
        }
    }
    note_.render(out, count, noteHertz_, noteLoudness_);
    // Squeezes the sum into -1..1 without hard clipping: two effects at a peak of 0.9 give 2 x
    // 0.72 = 1.44, which comes out as about 0.89.
    for (int i = 0; i < count; ++i) out[i] = std::tanh(out[i]);
}

}  // namespace busline::frontend
