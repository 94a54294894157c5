// The game's sound, mixed for whatever audio device the host opens (the
// device pulls samples with fill()). Once a frame the mixer follows the
// frame view, and nothing else: each sound source plays its clip from the
// start whenever its play count rises, and is heard only while it is audible
// (enabled, playing, not held by the engine's audio pause), so the sound
// switch, the pause and the sound panel silence it exactly as the scripts
// say. Looping sources loop.
//
// Sounds with no source of their own come as the view's sounds started (a
// door's chime and hiss) and loops sounding this frame (the murmur of
// passengers, the wash, an aeroplane's drone), held silent by the pause.
// The bus's engine note follows its speed and the throttle.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frontend/SoundSynth.h"

namespace busline {
struct FrameView;
}  // namespace busline

namespace busline::frontend {

// The host's audio device pulls samples on a thread of its own: while it is
// locked, it pulls none.
class AudioLock {
  public:
    virtual ~AudioLock() = default;
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

class SoundMixer {
  public:
    // Without a device the mixer keeps its books silently.
    SoundMixer() = default;
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // The device that pulls from this mixer, or nullptr when it closes.
    void pulledBy(AudioLock* device) { device_ = device; }
    // `count` mono samples at kSampleRate of what plays now, for the device.
    void fill(float* out, int count);

    void follow(const FrameView& view);
    // The clips heard now, in the order they started; the engine note is "engine".
    std::vector<std::string> audible() const;
    // Clip names the scenes asked for that no recipe makes, once each.
    const std::vector<std::string>& unknownClips() const { return unknown_; }

  private:
    // The voices of the view's started sounds and loops, beside the sources'.
    static constexpr std::uint64_t kCue = 0;
    struct Voice {
        std::uint64_t owner = kCue;  // the source's object, or kCue
        const Clip* clip = nullptr;
        std::string name;
        size_t at = 0;
        int playCount = 0;
        bool loop = false;
        bool audible = false;
    };

    void mix(float* out, int count);
    const Clip* clip(const std::string& name);
    void followSources(const FrameView& view);
    void followCues(const FrameView& view);
    void cue(const std::string& clip, bool on);
    void oneShot(const std::string& clip);
    Voice* voiceOf(std::uint64_t owner, const std::string& clip);

    AudioLock* device_ = nullptr;
    std::map<std::string, Clip> clips_;
    std::vector<std::string> unknown_;
    std::vector<Voice> voices_;
    int sceneLoad_ = -1;
    EngineNote note_;
    float noteHertz_ = 40.0f;
    float noteLoudness_ = 0.0f;
};

}  // namespace busline::frontend
