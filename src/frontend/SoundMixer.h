// The game's sound, mixed for whatever audio device the host opens (the
// device pulls samples with fill()). Once a frame the mixer follows the
// scene: each AudioSource plays its clip from the start whenever its play
// count rises, and is heard only while it is audible (enabled, playing, not
// held by the engine's audio pause), so the sound switch, the pause and the
// sound panel silence it exactly as the scripts say. Looping sources loop.
//
// Sounds with no AudioSource of their own follow what the scene shows: a
// door animator's "Open" or "OpenDoor" flag chimes and hisses, a figure's
// walk flag brings the murmur of passengers, the wash's water effects the
// wash, a flying aeroplane its drone. The bus's engine note follows its speed
// and the throttle.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/SoundSynth.h"

namespace busline {
class Animator;
class AudioSource;
class Engine;
class Scene;
class SceneObject;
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

    void follow(const Engine& engine, const FrameView& view);
    // The clips heard now, in the order they started; the engine note is "engine".
    std::vector<std::string> audible() const;
    // Clip names the scenes asked for that no recipe makes, once each.
    const std::vector<std::string>& unknownClips() const { return unknown_; }

  private:
    struct Voice {
        std::weak_ptr<const void> owner;  // the source, animator or cue it follows
        const Clip* clip = nullptr;
        std::string name;
        size_t at = 0;
        int playCount = 0;
        bool loop = false;
        bool audible = false;
    };

    void mix(float* out, int count);
    const Clip* clip(const std::string& name);
    void gather(const Scene& scene);
    void followSources();
    void followCues(const Scene& scene, bool held);
    void cue(const std::string& clip, bool on);
    void oneShot(const std::string& clip);
    Voice* voiceOf(const void* key, const std::string& clip);

    AudioLock* device_ = nullptr;
    std::map<std::string, Clip> clips_;
    std::vector<std::string> unknown_;
    std::vector<Voice> voices_;
    // What the scene holds that makes sound, gathered when the scene changes
    // and again every kGatherFrames, not walked object by object every frame.
    const void* scene_ = nullptr;
    int sinceGathered_ = 0;
    std::vector<std::weak_ptr<const AudioSource>> sources_;
    std::vector<std::weak_ptr<const Animator>> animators_;
    std::vector<std::weak_ptr<const SceneObject>> aeroplanes_;
    std::map<const void*, bool> doors_;
    std::map<const void*, float> planes_;
    std::shared_ptr<int> cueOwner_ = std::make_shared<int>(0);
    EngineNote note_;
    float noteHertz_ = 40.0f;
    float noteLoudness_ = 0.0f;
};

}  // namespace busline::frontend
