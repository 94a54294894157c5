// The engine: scenes, the frame loop, the game clock, timed sequences and
// delayed calls, contact events, and the services scripts reach (settings,
// log, ads, controls, links). Everything runs on one thread, one callback
// after another. The frame order, documented in docs/engine.md:
//
//   1. a pending scene load takes effect (old scene disabled and destroyed,
//      new one created, enabled and started)
//   2. components activated since the last frame start
//   3. the physics steps due at the fixed rate, paced by game time: for each,
//      fixedUpdate, the physics step, then trigger and collision callbacks
//   4. update
//   5. timed sequences and delayed calls whose wait is over
//   6. lateUpdate
//   7. rendering, when a front end is attached
//   8. destruction of objects destroyed this frame or whose delay is over
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ContactTracker.h"
#include "platform/core/ContentError.h"
#include "platform/core/GameClock.h"
#include "platform/core/InputSource.h"
#include "platform/core/MobileControls.h"
#include "platform/core/PhysicsBackend.h"
#include "platform/core/Profiler.h"
#include "platform/core/Published.h"
#include "platform/core/Scene.h"
#include "platform/core/ScriptRegistry.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/services/AdService.h"
#include "platform/services/DebugLog.h"
#include "platform/services/ExternalLinks.h"
#include "platform/services/SettingsStore.h"

namespace busline {

class Collider;
class RigidBody;

// Told of the changes to an object that go through the engine's own methods:
// the object shown, hidden or destroyed, one of its components switched on
// or off, an animator flag set, a sound played. Fields that scripts write
// directly (a label's text, a body's hold) are not told; a watcher reads
// those itself. A narrator watches so instead of comparing every object.
class ChangeWatcher {
  public:
    virtual ~ChangeWatcher() = default;
    virtual void changed(const SceneObject& object) = 0;
};

// Builds a scene into `scene`; returns false (with `errors` filled) when the
// scene cannot be built, and then the engine keeps the scene it has.
using SceneFactory = std::function<bool(Scene& scene, std::vector<std::string>& errors)>;

struct EngineOptions {
    double fixedStep = 0.02;    // seconds of game time per physics step (50 Hz)
    int maxStepsPerFrame = 25;  // a very long frame catches up at most this far
    bool echoLog = false;       // copy the debug log to standard error
};

class Engine {
  public:
    Engine(const ScriptRegistry& registry, SettingsStore store, EngineOptions options = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    const ScriptRegistry& registry() const { return registry_; }
    const EngineOptions& options() const { return options_; }

    // Scenes.
    void registerScene(std::string name, SceneFactory factory);
    void setSceneList(std::vector<std::string> names);
    const std::vector<std::string>& sceneList() const { return sceneList_; }
    // Both take effect at the start of the next frame.
    void loadScene(std::string_view name);
    void loadScene(int position);
    // Builds the scene `name` now without starting it, so that its load,
    // when asked for, only starts it (the menu built while the title card
    // stands). True when it was built; a scene that does not build is left
    // for its load to report. A prepared scene reads the settings as they
    // are now, so prepare only scenes whose building reads none.
    bool prepareScene(std::string_view name);
    Scene* scene() const { return scene_.get(); }
    const Scene* currentScene() const { return scene_.get(); }
    // Lines written on each load: how many scenes were loaded so far.
    int sceneLoads() const { return sceneLoads_; }

    // The frame loop.
    void stepFrame(double realSeconds);
    void stepFrames(int count, double realSeconds);
    // Runs frames of `frameSeconds` until `seconds` of game time have passed.
    void stepGameSeconds(double seconds, double frameSeconds);
    // Called after lateUpdate with the engine as it is to be drawn; it must
    // not change anything.
    void setRenderHook(std::function<void(const Engine&)> hook) { render_ = std::move(hook); }

    // The player: asked for the input of every physics step (and once in a
    // frame that runs none). Not owned; nullptr for no player.
    void setInput(InputSource* source) { input_ = source; }
    InputSource* input() const { return input_; }
    // While the input source is polled: whether for a physics step (true) or
    // for a frame that runs none.
    bool pollingForStep() const { return pollingForStep_; }
    // What a game key does: the game's table, installed with it.
    void setKeyHandler(std::function<void(Engine&, GameKey)> handler) {
        keys_ = std::move(handler);
    }
    // A press of the on-screen thing at `path` in the current scene, as the
    // player makes it; false (and a line in the log) when it is refused.
    bool pressPath(std::string_view path);

    // Services.
    GameClock& clock() { return clock_; }
    const GameClock& clock() const { return clock_; }
    SettingsStore& store() { return store_; }
    const SettingsStore& store() const { return store_; }
    DebugLog& log() { return log_; }
    const DebugLog& log() const { return log_; }
    AdService& ads() { return ads_; }
    const AdService& ads() const { return ads_; }
    MobileControls& controls() { return controls_; }
    const MobileControls& controls() const { return controls_; }
    ExternalLinks& links() { return links_; }
    SequenceScheduler& sequences() { return sequences_; }
    ContactTracker& contacts() { return contacts_; }
    // What the scripts show and sound for the player this frame (Published.h).
    Published& published() { return published_; }
    const Published& published() const { return published_; }
    PhysicsBackend* physics() const { return physics_.get(); }
    void setPhysics(std::unique_ptr<PhysicsBackend> physics);
    // Times phases, frames and script classes while attached (Profiler.h);
    // not owned, nullptr (the default) for none.
    void setProfiler(Profiler* profiler) {
        profiler_ = profiler;
        sequences_.profiler = profiler;
    }
    Profiler* profiler() const { return profiler_; }
    // One watcher at a time; not owned, nullptr (the default) for none.
    void setChangeWatcher(ChangeWatcher* watcher) { changeWatcher_ = watcher; }
    ChangeWatcher* changeWatcher() const { return changeWatcher_; }

    bool audioPaused() const { return audioPaused_; }
    void setAudioPaused(bool paused) { audioPaused_ = paused; }
    bool keepScreenAwake() const { return keepAwake_; }
    void setKeepScreenAwake(bool awake) { keepAwake_ = awake; }
    bool quitRequested() const { return quit_; }
    void quit() { quit_ = true; }

    // Content errors: reported with scene, object and script, then the game
    // goes on. Each report is also a line of the debug log; the same report
    // is made once per scene load.
    void reportContentError(const Component* where, std::string_view during, std::string_view what);
    const std::vector<std::string>& contentErrors() const { return errors_; }
    // True the first time `key` is asked about since the current scene
    // loaded, so a fault many scripts run into is reported once.
    bool firstReportInScene(std::string_view key) { return reportedInScene_.emplace(key).second; }
    // Runs fn as a callback of `c`: a content error it raises is reported and
    // ends only this callback.
    template <class Fn>
    void guarded(Component* c, std::string_view during, Fn&& fn);

    // Calls a registered operation by name on a component (buttons, delayed
    // calls, scenarios). Unknown operations and wrong arguments are reported.
    bool callOperation(Component& c, std::string_view operation, const OperationArg& arg = {});

    // Delayed calls of operations by name.
    void invoke(Component& c, std::string_view operation, double delay);
    void cancelInvoke(const Component& c, std::string_view operation);
    void cancelAllInvokes(const Component& c);
    int pendingInvokes(const Component& c, std::string_view operation) const;
    // Whether any delayed call waits for its time (a host that sleeps while
    // nothing moves on screen must still run the frames that reach it).
    bool anyInvokePending() const { return !invokes_.empty(); }

    // Used by SceneObject and Component; not for scripts.
    void componentAttached(Component& c);
    void refreshComponent(Component& c);
    void scheduleDestroy(SceneObject& o, double delay);
    void startSequence(Component& owner, TimedSequence seq);
    void noteChanged(const SceneObject& o) {
        if (changeWatcher_) changeWatcher_->changed(o);
    }

  private:
    struct PendingInvoke {
        std::weak_ptr<Component> target;
        std::string operation;
        double at;
        unsigned long long issuedFrame;
    };
    struct PendingDestroy {
        std::weak_ptr<SceneObject> object;
        double at;
    };
    enum List { kUpdateList, kFixedList, kLateList };

    void performSceneLoad();
    // The scene `name` built by its factory; nullptr with `problems` filled.
    std::unique_ptr<Scene> buildScene(const std::string& name, std::vector<std::string>& problems);
    void unloadScene();
    void startPending();
    void startPendingTimed();
    void runPhysicsSteps();
    void pollInput(bool forStep);
    void dispatchContacts(const std::vector<ContactEvent>& events);
    void deliver(const ContactEvent& e, Collider& self, Collider& other);
    void deliverTo(Component& c, const ContactEvent& e, SceneObject& them);
    void runList(List list);
    template <bool Timed>
    void runListOf(List list);
    // Runs fn, a callback of `c`, timed for c's class while profiling.
    template <class Fn>
    void timed(const Component& c, Fn&& fn);
    void runInvokes();
    void runDestructions();
    void destroyNow(SceneObject& o);
    void becomeLive(Component& c);
    void becomeDead(Component& c);
    void addToList(List list, Component& c);
    void removeFromList(List list, Component& c);
    void compactLists();
    std::string describe(const Component* c) const;

    const ScriptRegistry& registry_;
    EngineOptions options_;
    SettingsStore store_;
    GameClock clock_;
    DebugLog log_;
    AdService ads_;
    MobileControls controls_;
    ExternalLinks links_;
    SequenceScheduler sequences_;
    ContactTracker contacts_;
    Published published_;
    std::unique_ptr<PhysicsBackend> physics_;
    Profiler* profiler_ = nullptr;
    ChangeWatcher* changeWatcher_ = nullptr;

    std::map<std::string, SceneFactory, std::less<>> factories_;
    std::vector<std::string> sceneList_;
    std::optional<std::string> pendingLoad_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> prepared_;
    int sceneLoads_ = 0;

    std::vector<Component*> lists_[3];
    bool listsDirty_ = false;
    int iterating_ = 0;
    std::vector<std::weak_ptr<Component>> pendingStart_;
    std::vector<PendingInvoke> invokes_;
    std::vector<PendingDestroy> destroys_;
    ExactSum physicsDebt_;  // game time not yet stepped
    std::vector<std::pair<Collider*, Collider*>> touching_;

    const Component* current_ = nullptr;
    std::vector<std::string> errors_;
    std::set<std::string, std::less<>> reportedInScene_;
    std::function<void(const Engine&)> render_;
    InputSource* input_ = nullptr;
    bool pollingForStep_ = false;
    std::function<void(Engine&, GameKey)> keys_;
    bool audioPaused_ = false;
    bool keepAwake_ = false;
    bool quit_ = false;
};

template <class Fn>
void Engine::timed(const Component& c, Fn&& fn) {
    if (!profiler_) {
        fn();
        return;
    }
    const auto started = Profiler::Clock::now();
    fn();
    profiler_->addScript(c, Profiler::Clock::now() - started);
}

template <class Fn>
void Engine::guarded(Component* c, std::string_view during, Fn&& fn) {
    const Component* previous = current_;
    current_ = c;
    if (const auto error = errorRaisedBy(fn)) reportContentError(c, during, *error);
    current_ = previous;
}

}  // namespace busline
