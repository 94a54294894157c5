// The base of everything a scene object carries: scripts, widgets, audio,
// bodies and volumes. The engine calls the callbacks below; a component only
// overrides the ones it needs, and only those land in the engine's per-frame
// and per-step lists (see Script.h).
//
// Lifecycle of a component on an object that is active in the hierarchy:
//   onCreate  once, the first time its object is active (scene load or later)
//   onEnable  each time it becomes active and enabled
//   onStart   once, before its first frame (for a loaded scene: after every
//             object of the scene has been created, before the first frame)
//   update / fixedUpdate / lateUpdate while active and enabled
//   onDisable each time it stops being active and enabled
//   onDestroy once, when it or its object is destroyed or the scene unloads
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/TimedSequence.h"

namespace busline {

class Engine;
class Scene;
class SceneObject;
struct ScriptInfo;

enum Callback : unsigned {
    kUpdate = 1u << 0,
    kFixedUpdate = 1u << 1,
    kLateUpdate = 1u << 2,
    kTrigger = 1u << 3,
    kCollision = 1u << 4,
};

// How many times each registered operation of a component ran through the
// engine (by name: buttons, wiring, delayed calls, scenario calls) and each of
// its timed sequences started and ran to its end, by name. Scenarios read it.
struct ComponentTally {
    using Counts = std::map<std::string, int, std::less<>>;
    Counts calls;
    Counts sequenceStarts;
    Counts sequenceEnds;

    static void add(Counts& counts, std::string_view name);
    static int of(const Counts& counts, std::string_view name);
};

class Component : public std::enable_shared_from_this<Component> {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    SceneObject& object() const { return *object_; }
    Scene& scene() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Tells the engine's change watcher (Engine.h) that this component's
    // object changed; a component on no object tells no one.
    void noteChanged() const;

    // The registered type of this component ("GameManager", "Slider", ...).
    const ScriptInfo* info() const { return info_; }
    std::string_view typeName() const;

    // Starts a timed sequence owned by this component: it runs its first step
    // now and ends when this component's object is deactivated or destroyed.
    void startSequence(TimedSequence seq);
    // Calls one of this script's registered operations by name after `delay`
    // seconds of game time; cancelled by cancelInvoke.
    void invoke(std::string_view operation, double delay);
    void cancelInvoke(std::string_view operation);
    void cancelAllInvokes();

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onDestroy() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(SceneObject&) {}
    virtual void onTriggerStay(SceneObject&) {}
    virtual void onTriggerExit(SceneObject&) {}
    virtual void onCollisionEnter(SceneObject&) {}
    virtual void onCollisionStay(SceneObject&) {}
    virtual void onCollisionExit(SceneObject&) {}

    // Which of the frequent callbacks this class overrides (Callback bits).
    virtual unsigned callbacks() const { return 0; }

    const ComponentTally& tally() const;

  private:
    friend class Engine;
    friend class SceneObject;
    friend class SequenceScheduler;
    friend class ScriptRegistry;

    SceneObject* object_ = nullptr;
    const ScriptInfo* info_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;  // currently active and enabled, as the engine last saw it
    bool destroyed_ = false;
    int sequences_ = 0;                // sequences owned and still running
    int listSlots_[3] = {-1, -1, -1};  // positions in the engine's per-frame lists
    // Made on the first count, so components that are never counted stay small.
    std::unique_ptr<ComponentTally> tally_;
    ComponentTally& counting();
};

}  // namespace busline
