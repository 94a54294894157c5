#include "frontend/SoundMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/view/FrameView.h"

namespace busline::frontend {

namespace {

constexpr float kEffectGain = 0.8f;
constexpr float kMusicGain = 0.3f;  // well below the effects
constexpr const char* kWashEffects = "Wash/Water_Prticles";
constexpr int kGatherFrames = 60;  // a source added to a live scene is heard within a second

// Holds the audio thread off the voices while the main thread changes them.
class Locked {
  public:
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

bool anyWalking(const Animator& a) {
    return a.getBool("walk") || a.getBool("Walk");
}

bool doorOpen(const Animator& a) {
    return a.getBool("Open") || a.getBool("OpenDoor");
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
    return &clips_.emplace(name, std::move(made)).first->second;
}

SoundMixer::Voice* SoundMixer::voiceOf(const void* key, const std::string& name) {
    for (Voice& v : voices_)
        if (!v.owner.expired() && v.owner.lock().get() == key && v.name == name) return &v;
    return nullptr;
}

void SoundMixer::follow(const Engine& engine, const FrameView& view) {
    Locked lock(device_);
    const Scene* scene = engine.currentScene();
    if (scene != scene_) {
        // Flags and places seen in the last scene say nothing about this one.
        scene_ = scene;
        doors_.clear();
        planes_.clear();
        sinceGathered_ = kGatherFrames;
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return v.owner.expired(); }),
                  voices_.end());
    if (scene) {
        if (++sinceGathered_ >= kGatherFrames) gather(*scene);
        followSources();
        followCues(*scene, engine.audioPaused());
    }
    const bool running = view.hasBus && !engine.audioPaused() && engine.clock().running();
    const float throttle = engine.controls().input().throttle;
    noteHertz_ = engineHertz(view.busSpeedKmh, throttle);
    noteLoudness_ = running ? 0.35f + 0.65f * throttle : 0.0f;
}

void SoundMixer::gather(const Scene& scene) {
    sinceGathered_ = 0;
    sources_.clear();
    animators_.clear();
    aeroplanes_.clear();
    for (const SceneObject* o : scene.allObjects()) {
        for (const auto& c : o->components()) {
            if (auto* source = dynamic_cast<const AudioSource*>(c.get()))
                sources_.push_back(std::shared_ptr<const AudioSource>(c, source));
            else if (auto* animator = dynamic_cast<const Animator*>(c.get()))
                animators_.push_back(std::shared_ptr<const Animator>(c, animator));
        }
        if (o->findComponent("AeroplaneAI")) aeroplanes_.push_back(o->weak_from_this());
    }
}

void SoundMixer::followSources() {
    for (const auto& weak : sources_) {
        const std::shared_ptr<const AudioSource> source = weak.lock();
        if (!source) continue;
        Voice* v = voiceOf(source.get(), source->clip);
        if (!v) {
            const Clip* data = clip(source->clip);
            if (!data) continue;
            voices_.push_back({source, data, source->clip, 0, 0, false, false});
            v = &voices_.back();
        }
        if (source->playCount() > v->playCount) {
            v->playCount = source->playCount();
            v->at = 0;
        }
        v->loop = source->loop;
        v->audible = source->isAudible();
    }
}

void SoundMixer::cue(const std::string& name, bool on) {
    Voice* v = voiceOf(cueOwner_.get(), name);
    if (!v) {
        const Clip* data = clip(name);
        if (!data) return;
        voices_.push_back({cueOwner_, data, name, 0, 0, true, false});
        v = &voices_.back();
    }
    v->audible = on;
}

void SoundMixer::oneShot(const std::string& name) {
    const Clip* data = clip(name);
    if (!data) return;
    Voice* v = voiceOf(cueOwner_.get(), name);
    if (!v) {
        voices_.push_back({cueOwner_, data, name, 0, 0, false, true});
        return;
    }
    v->at = 0;
    v->loop = false;
    v->audible = true;
}

void SoundMixer::followCues(const Scene& scene, bool held) {
    bool walking = false, washing = false, flying = false;
    for (const auto& weak : animators_) {
        const std::shared_ptr<const Animator> a = weak.lock();
        if (!a || !a->object().activeInHierarchy()) continue;
        walking = walking || anyWalking(*a);
        const bool open = doorOpen(*a);
        bool& was = doors_[a.get()];
        if (open && !was) {
            oneShot("door_chime");
            oneShot("door_hiss");
        } else if (!open && was) {
            oneShot("door_hiss");
        }
        was = open;
    }
    for (const auto& weak : aeroplanes_) {
        const std::shared_ptr<const SceneObject> o = weak.lock();
        if (!o || !o->activeInHierarchy()) continue;
        float& last = planes_[o.get()];
        const float at = o->position().x + o->position().y + o->position().z;
        flying = flying || (last != 0.0f && last != at);
        last = at;
    }
    if (const SceneObject* wash = scene.find(kWashEffects))
        for (const auto& child : wash->children()) washing = washing || child->activeInHierarchy();
    cue("passengers", walking && !held);
    cue("wash", washing && !held);
    cue("aeroplane", flying && !held);
}

std::vector<std::string> SoundMixer::audible() const {
    Locked lock(device_);
    std::vector<std::string> names;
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
            if (v.at >= s.size()) {
                if (!v.loop) break;
                v.at = 0;
            }
            out[i] += gain * s[v.at++];
        }
    }
    note_.render(out, count, noteHertz_, noteLoudness_);
    for (int i = 0; i < count; ++i) out[i] = std::tanh(out[i]);
}

}  // namespace busline::frontend
