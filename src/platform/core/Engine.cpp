/*
 * Runs a scene from load to unload and drives its components frame by frame. stepFrame sets the
 * order: clock, queued scene load, starts, fixed steps with contacts, update, sequences and
 * delayed calls, late update, rendering, destruction. Scene loads and scheduled destructions are
 * queued and carried out at their place in the frame, so script code can ask for them at any
 * moment. refreshComponent is the gate through which components go live or dead, and the per-frame
 * lists follow from it. Errors raised in callbacks end up in reportContentError, which names the
 * component through current_ when none is given.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Collider.h"

namespace busline {

Engine::Engine(const ScriptRegistry& registry, SettingsStore store, EngineOptions options)
    : registry_(registry), options_(options), store_(std::move(store)) {
    log_.setEcho(options_.echoLog);
    for (const std::string& m : store_.messages()) log_.write(m);
    // The scheduler gets the address of current_, so both share one record of which component is
    // running.
    sequences_.current = &current_;
    sequences_.onError = [this](Component& c, const std::string& error) {
        reportContentError(&c, "a timed sequence", error);
    };
    setContentErrorSink(
        [](void* engine, const std::string& what) {
            static_cast<Engine*>(engine)->reportContentError(nullptr, "a callback", what);
        },
        this);
}

Engine::~Engine() {
    // The scene goes first, because its onDisable and onDestroy callbacks may still raise errors
    // that need the sink.
    unloadScene();
    clearContentErrorSink(this);
}

void Engine::setPhysics(std::unique_ptr<PhysicsBackend> physics) {
    physics_ = std::move(physics);
}

// ---------------------------------------------------------------- scenes

void Engine::registerScene(std::string name, SceneFactory factory) {
    factories_[std::move(name)] = std::move(factory);
}

void Engine::setSceneList(std::vector<std::string> names) {
    sceneList_ = std::move(names);
}

void Engine::loadScene(std::string_view name) {
    // Only notes the name; the load happens in the next stepFrame. A second request before then
    // replaces the first.
    pendingLoad_ = std::string(name);
}

void Engine::loadScene(int position) {
    // The sign is tested before the cast, since a negative int would turn into a huge size_t.
    if (position < 0 || size_t(position) >= sceneList_.size()) {
        reportContentError(current_, "loading a scene by position",
                           "scene list position " + std::to_string(position) +
                               " does not exist (the list has " +
                               std::to_string(sceneList_.size()) + " scenes)");
        return;
    }
    loadScene(sceneList_[size_t(position)]);
}

std::unique_ptr<Scene> Engine::buildScene(const std::string& name,
                                          std::vector<std::string>& problems) {
    auto factory = factories_.find(name);
    if (factory == factories_.end()) {
        problems.push_back("there is no scene named \"" + name + "\"");
        return nullptr;
    }
    auto next = std::make_unique<Scene>(*this, name);
    if (!factory->second(*next, problems)) return nullptr;
    return next;
}

bool Engine::prepareScene(std::string_view name) {
    std::vector<std::string> problems;
    // The problems found here are dropped. A failed attempt leaves prepared_ empty, so the real
    // load builds again and reports them then.
    prepared_ = buildScene(std::string(name), problems);
    return prepared_ != nullptr;
}

void Engine::performSceneLoad() {
    const std::string name = std::move(*pendingLoad_);
    // Cleared before any callback runs, so a loadScene call made during this load is kept as a new
    // request for the next frame.
    pendingLoad_.reset();
    std::unique_ptr<Scene> next;
    if (prepared_ && prepared_->name() == name) {
        next = std::move(prepared_);
    } else {
        std::vector<std::string> problems;
        next = buildScene(name, problems);
        // The new scene is complete before the old one is touched, so a failed load leaves the
        // running scene as it was.
        if (!next) {
            const bool unknown = !factories_.contains(name);
            for (const std::string& p : problems)
                reportContentError(nullptr,
                                   unknown ? "loading a scene" : "loading scene \"" + name + "\"",
                                   p);
            return;
        }
    }
    // Drops a scene that was prepared under another name.
    prepared_.reset();
    unloadScene();
    // Messages are reported once per scene, so the new scene starts with a clean record.
    reportedInScene_.clear();
    published_.clear();
    scene_ = std::move(next);
    ++sceneLoads_;
    physicsDebt_.reset();
    // Must be set before the loop: refreshComponent treats every component of a scene that is not
    // live as dead.
    scene_->live_ = true;
    for (SceneObject* o : scene_->allObjects()) {
        const auto components = o->components();
        for (auto& c : components) refreshComponent(*c);
    }
    // Runs after the loop, so an onStart can rely on the onCreate of every component that went
    // live there.
    startPending();
}

void Engine::unloadScene() {
    if (!scene_) return;
    // With the scene no longer live, the refresh below switches every live component off. All
    // onDisable calls are thus done before the first onDestroy.
    scene_->live_ = false;
    const auto objects = scene_->allObjects();
    for (SceneObject* o : objects)
        for (auto& c : o->components()) refreshComponent(*c);
    for (SceneObject* o : objects)
        for (auto& c : o->components()) {
            // A component that never went live had no onCreate and so gets no onDestroy.
            if (c->created_ && !c->destroyed_)
                guarded(c.get(), "onDestroy", [&] { c->onDestroy(); });
            c->destroyed_ = true;
        }
    // Queues are emptied after the callbacks, which may still have added to them, and before the
    // scene is freed, because the lists and contacts hold plain pointers into it.
    sequences_.cancelAll();
    contacts_.clear();
    invokes_.clear();
    destroys_.clear();
    pendingStart_.clear();
    for (auto& list : lists_) list.clear();
    listsDirty_ = false;
    scene_.reset();
}

// ---------------------------------------------------------------- frame loop

void Engine::stepFrame(double realSeconds) {
    if (profiler_) profiler_->beginFrame();
    // The hold is set before the clock advances, so an ad that covers the game already affects
    // this frame's time.
    clock_.setHeld(ads_.coversGame());
    clock_.advance(realSeconds);
    ads_.played(clock_.deltaSeconds());
    published_.beginFrame();
    sequences_.setNow(clock_.time(), clock_.frame());
    if (pendingLoad_) {
        PhaseTimer timer(profiler_, Phase::SceneLoad);
        performSceneLoad();
    }
    // Gives waiting components their onStart before their first fixedUpdate. The second call,
    // after physics, does the same for those that a fixed step or contact switched on, before
    // their first update.
    startPendingTimed();
    runPhysicsSteps();
    startPendingTimed();
    {
        PhaseTimer timer(profiler_, Phase::Update);
        runList(kUpdateList);
    }
    {
        PhaseTimer timer(profiler_, Phase::Sequences);
        sequences_.resumeDue();
        runInvokes();
    }
    {
        PhaseTimer timer(profiler_, Phase::LateUpdate);
        runList(kLateList);
    }
    if (render_) {
        PhaseTimer timer(profiler_, Phase::Render);
        render_(*this);
    }
    {
        PhaseTimer timer(profiler_, Phase::Destroy);
        // Comes last, so an object scheduled for destruction during the frame still takes part in
        // the rest of it and is rendered once more.
        runDestructions();
    }
    if (profiler_) profiler_->endFrame();
}

void Engine::startPendingTimed() {
    if (pendingStart_.empty()) return;
    PhaseTimer timer(profiler_, Phase::Start);
    startPending();
}

void Engine::stepFrames(int count, double realSeconds) {
    for (int i = 0; i < count; ++i) stepFrame(realSeconds);
}

void Engine::stepGameSeconds(double seconds, double frameSeconds) {
    // The tolerance keeps rounding from costing an extra frame: 1 second in frames of 0.25 ends
    // after four, even if the sum falls a hair short.
    const double end = clock_.time() + seconds - kTimeTolerance;
    // A paused or held clock would never get there; step real frames instead.
    if (!clock_.running()) {
        // Rounds to the nearest whole number of frames: 1 second at 0.3 gives 3.33, so 3 frames.
        stepFrames(int(seconds / frameSeconds + 0.5), frameSeconds);
        return;
    }
    while (clock_.time() < end) stepFrame(frameSeconds);
}

void Engine::startPending() {
    // A start may activate further components; they start in the same pass.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& weak : batch) {
            auto c = weak.lock();
            // A component enabled twice before its start is queued twice, and started_ catches the
            // second entry. One that is off right now is skipped, and becomeLive queues it again
            // later.
            if (!c || !c->live_ || c->started_) continue;
            // Set before the call, so a script that toggles itself inside onStart is not queued
            // again.
            c->started_ = true;
            timed(*c, [&] { guarded(c.get(), "onStart", [&] { c->onStart(); }); });
        }
    }
}

void Engine::runPhysicsSteps() {
    const double step = options_.fixedStep;
    // Frame time is collected and paid off in fixed steps. With a step of 0.02, a frame of 0.05
    // runs two steps and carries 0.01 over to the next frame.
    physicsDebt_.add(clock_.deltaSeconds());
    int steps = 0;
    while (physicsDebt_.value + kTimeTolerance >= step && steps < options_.maxStepsPerFrame) {
        physicsDebt_.add(-step);
        ++steps;
        pollInput(true);
        {
            PhaseTimer timer(profiler_, Phase::FixedUpdate);
            runList(kFixedList);
        }
        // Cleared even without a backend; the update below then works from the pairs held by hand
        // alone, so those still give events.
        touching_.clear();
        if (physics_) {
            PhaseTimer timer(profiler_, Phase::Physics);
            physics_->step(step);
            physics_->touchingPairs(touching_);
        }
        PhaseTimer timer(profiler_, Phase::Contacts);
        dispatchContacts(contacts_.update(touching_));
    }
    // Time beyond the step limit is given up, except for one step. With a limit of 5 and a step of
    // 0.02, a frame of 0.5 leaves 0.4 owed, which is cut to 0.02, so a long stall is not followed
    // by a run of catch-up frames.
    if (physicsDebt_.value > step) physicsDebt_.reset(step);
    // A frame too short for a step, or one with the clock stopped, still polls once, so presses
    // and keys get through.
    if (steps == 0) pollInput(false);
}

void Engine::pollInput(bool forStep) {
    if (!input_) return;
    PhaseTimer timer(profiler_, Phase::Input);
    StepInput in;
    pollingForStep_ = forStep;
    input_->poll(*this, in);
    // Driving input is taken over for fixed steps only; presses and keys are handled on either
    // kind of poll.
    if (forStep) controls_.setInput(in.drive);
    for (const std::string& path : in.presses) pressPath(path);
    for (GameKey key : in.keys) {
        // Closing an ad is handled here and does not reach the key handler.
        if (key == GameKey::CloseAd)
            ads_.closeInterstitial();
        else if (keys_)
            keys_(*this, key);
    }
}

bool Engine::pressPath(std::string_view path) {
    SceneObject* o = scene_ ? scene_->find(path) : nullptr;
    Pressable* target = nullptr;
    Component* owner = nullptr;
    if (o)
        for (auto& c : o->components())
            if ((target = dynamic_cast<Pressable*>(c.get()))) {
                owner = c.get();
                break;
            }
    bool pressed = false;
    // An error inside press() leaves pressed false, so the press is logged as refused besides the
    // error report.
    if (target) guarded(owner, "a button press", [&] { pressed = target->press(); });
    if (!pressed)
        log_.write("press refused: \"" + std::string(path) + "\"" +
                   (!o        ? " (no such object)"
                    : !target ? " (nothing to press there)"
                              : ""));
    return pressed;
}

void Engine::dispatchContacts(const std::vector<ContactEvent>& events) {
    for (const ContactEvent& e : events) {
        // A volume switched off by an earlier callback of this step is silent.
        if (!e.a->isActiveAndEnabled() || !e.b->isActiveAndEnabled()) continue;
        deliver(e, *e.a, *e.b);
        // The first delivery may have switched either volume off, in which case the other side
        // hears nothing.
        if (!e.a->isActiveAndEnabled() || !e.b->isActiveAndEnabled()) continue;
        deliver(e, *e.b, *e.a);
    }
}

void Engine::deliver(const ContactEvent& e, Collider& self, Collider& other) {
    SceneObject& me = self.object();
    SceneObject& them = other.object();
    // The contact goes to every live component on the object that asks for this kind, not just to
    // the collider.
    const unsigned wanted = e.trigger ? kTrigger : kCollision;
    const auto components = me.components();
    for (auto& c : components) {
        // live_ is read anew for each component, because the one before it may have disabled it.
        if (!c->live_ || !(c->callbacks() & wanted)) continue;
        timed(*c, [&] { deliverTo(*c, e, them); });
    }
}

void Engine::deliverTo(Component& c, const ContactEvent& e, SceneObject& them) {
    guarded(&c, "a contact callback", [&] {
        switch (e.phase) {
            case ContactPhase::Enter:
                e.trigger ? c.onTriggerEnter(them) : c.onCollisionEnter(them);
                break;
            case ContactPhase::Stay:
                e.trigger ? c.onTriggerStay(them) : c.onCollisionStay(them);
                break;
            case ContactPhase::Exit:
                e.trigger ? c.onTriggerExit(them) : c.onCollisionExit(them);
                break;
        }
    });
}

void Engine::runList(List list) {
    // The choice is made once per list, so an unprofiled run spends no clock reads on each
    // component.
    if (profiler_)
        runListOf<true>(list);
    else
        runListOf<false>(list);
}

template <bool Timed>
void Engine::runListOf(List list) {
    // Compacting moves entries to other slots, which would upset a walk in progress, so it waits
    // until no list is being run.
    if (listsDirty_ && iterating_ == 0) compactLists();
    ++iterating_;
    const Component* previous = current_;
    auto& items = lists_[list];
    // The length is fixed here: components added during the run wait for the next one. Access goes
    // by index because adding may move the vector's storage.
    const size_t n = items.size();
    // The hot loop of the frame: direct virtual calls, no per-call setup.
    // A content error ends only the callback that raised it.
    size_t i = 0;
    // i lives outside the guarded block, so after an error it still points at the component that
    // raised it. If entry 3 of 10 fails, it is reported and the block is entered again at 4.
    while (i < n) {
        const auto error = errorRaisedBy([&] {
            for (; i < n; ++i) {
                Component* c = items[i];
                if (!c) continue;
                current_ = c;
                [[maybe_unused]] Profiler::Clock::time_point started;
                if constexpr (Timed) started = Profiler::Clock::now();
                switch (list) {
                    case kUpdateList:
                        c->update();
                        break;
                    case kFixedList:
                        c->fixedUpdate();
                        break;
                    case kLateList:
                        c->lateUpdate();
                        break;
                }
                if constexpr (Timed) profiler_->addScript(*c, Profiler::Clock::now() - started);
            }
        });
        if (error) {
            static constexpr std::string_view names[] = {"update", "fixedUpdate", "lateUpdate"};
            // The entry is null if the callback disabled its own component before failing; the
            // report then falls back on current_, which still names it.
            reportContentError(items[i], names[list], *error);
            ++i;
        }
    }
    current_ = previous;
    --iterating_;
}

void Engine::runInvokes() {
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].operation.empty()) continue;  // cancelled or fired
        // A call issued in this frame waits for a later one even with a delay of 0, so an
        // operation that invokes itself cannot run twice in a frame.
        if (invokes_[i].issuedFrame >= clock_.frame() ||
            clock_.time() + kTimeTolerance < invokes_[i].at)
            continue;
        auto target = invokes_[i].target.lock();
        // The name is taken out before the call, since the operation may add invokes and move the
        // vector's storage.
        const std::string operation = std::move(invokes_[i].operation);
        invokes_[i].operation.clear();
        // Being destroyed stops a delayed call; being disabled or inactive does not.
        if (target && !target->destroyed_)
            timed(*target, [&] { callOperation(*target, operation); });
    }
    // Entries are removed after the loop, so the indexes hold while it runs.
    std::erase_if(invokes_, [](const PendingInvoke& p) { return p.operation.empty(); });
}

void Engine::runDestructions() {
    std::vector<std::shared_ptr<SceneObject>> due;
    for (auto& d : destroys_) {
        if (clock_.time() + kTimeTolerance < d.at) continue;
        // The strong pointers keep the objects alive until all are handled. An object scheduled
        // twice is listed twice, and destroyNow returns at once the second time.
        if (auto o = d.object.lock()) due.push_back(o);
        // Emptying the pointer marks the entry as handled; the erase below drops it along with
        // entries whose object is already gone.
        d.object.reset();
    }
    std::erase_if(destroys_, [](const PendingDestroy& d) { return d.object.expired(); });
    for (auto& o : due) destroyNow(*o);
}

void Engine::destroyNow(SceneObject& o) {
    if (o.destroyed_) return;
    // Detaching at the end may release the last other owner while o is still in use, so this holds
    // it until the function returns.
    auto keep = o.shared_from_this();
    // Switch the subtree off first, so disable callbacks run as usual.
    o.destroyed_ = true;
    o.refreshActive(false);
    std::vector<SceneObject*> subtree{&o};
    // The vector grows while it is walked, hence the index. Parents land before their children,
    // and onDestroy runs in that order.
    for (size_t i = 0; i < subtree.size(); ++i) {
        subtree[i]->destroyed_ = true;
        for (auto& child : subtree[i]->children()) subtree.push_back(child.get());
    }
    for (SceneObject* s : subtree) {
        noteChanged(*s);
        for (auto& c : s->components()) {
            if (c->created_ && !c->destroyed_)
                guarded(c.get(), "onDestroy", [&] { c->onDestroy(); });
            c->destroyed_ = true;
            cancelAllInvokes(*c);
            // An overlap held by hand may involve a volume that never went
            // live, so it never had a disable callback to drop it.
            if (auto* volume = dynamic_cast<Collider*>(c.get())) contacts_.forget(*volume);
        }
    }
    // Detached after the callbacks, so these still see the object at its place in the tree. A root
    // has no parent and is released by the scene.
    if (o.parent_) {
        auto& siblings = o.parent_->children_;
        std::erase_if(siblings, [&](auto& c) { return c.get() == &o; });
    } else {
        o.scene().release(o);
    }
}

// ---------------------------------------------------------------- components

void Engine::componentAttached(Component& c) {
    if (!c.info_) registry_.bind(c);
    refreshComponent(c);
}

void Engine::refreshComponent(Component& c) {
    SceneObject& o = *c.object_;
    // All four conditions must hold for a component to be live. Callbacks run only when the result
    // differs from live_, so a repeated refresh does nothing.
    const bool live = !c.destroyed_ && o.activeInHierarchy_ && c.enabled_ && o.scene_->live_;
    if (live && !c.live_)
        becomeLive(c);
    else if (!live && c.live_)
        becomeDead(c);
}

void Engine::becomeLive(Component& c) {
    c.live_ = true;
    if (!c.created_) {
        c.created_ = true;
        guarded(&c, "onCreate", [&] { c.onCreate(); });
        // onCreate may have disabled the component or its object; then it joins no list and gets
        // no onEnable.
        if (!c.live_) return;
    }
    const unsigned mask = c.callbacks();
    if (mask & kUpdate) addToList(kUpdateList, c);
    if (mask & kFixedUpdate) addToList(kFixedList, c);
    if (mask & kLateUpdate) addToList(kLateList, c);
    // Held weakly, so waiting for a start does not keep a removed component alive.
    if (!c.started_) pendingStart_.push_back(c.weak_from_this());
    guarded(&c, "onEnable", [&] { c.onEnable(); });
}

void Engine::becomeDead(Component& c) {
    c.live_ = false;
    // Runs for all three lists whatever the component overrides; a list it is not in has slot -1
    // and is skipped.
    for (List l : {kUpdateList, kFixedList, kLateList}) removeFromList(l, c);
    // Sequences belong to the object: they end when it goes inactive or
    // away, not when only the script is disabled.
    SceneObject& o = *c.object_;
    if (!o.activeInHierarchy_ || c.destroyed_ || o.destroyed_ || !o.scene_->live_)
        sequences_.cancelOwnedBy(c);
    guarded(&c, "onDisable", [&] { c.onDisable(); });
}

void Engine::addToList(List list, Component& c) {
    // Remembering the slot lets removeFromList find the entry without a search.
    c.listSlots_[list] = int(lists_[list].size());
    lists_[list].push_back(&c);
}

void Engine::removeFromList(List list, Component& c) {
    int& slot = c.listSlots_[list];
    if (slot < 0) return;
    // Nulled, not erased, because the list may be running right now; the other entries keep their
    // slots.
    lists_[list][size_t(slot)] = nullptr;
    slot = -1;
    listsDirty_ = true;
}

void Engine::compactLists() {
    for (int l = 0; l < 3; ++l) {
        auto& items = lists_[l];
        std::erase(items, nullptr);
        // From A, null, C the erase leaves A, C, and C's slot goes from 2 to 1. The calling order
        // stays the same.
        for (size_t i = 0; i < items.size(); ++i) items[i]->listSlots_[l] = int(i);
    }
    listsDirty_ = false;
}

void Engine::startSequence(Component& owner, TimedSequence seq) {
    SceneObject& o = owner.object();
    // Only the object and the scene are tested, so a disabled script on an active object may start
    // a sequence.
    if (!o.activeInHierarchy_ || o.destroyed_ || !o.scene_->live_) {
        reportContentError(&owner, "starting a timed sequence",
                           "object \"" + o.path() + "\" is inactive, so the sequence does not run");
        return;
    }
    sequences_.start(std::move(seq), owner);
}

void Engine::scheduleDestroy(SceneObject& o, double delay) {
    // A negative delay counts as 0. The object is destroyed in a runDestructions pass, not here,
    // and may be gone earlier by other means.
    destroys_.push_back({o.weak_from_this(), clock_.time() + std::max(0.0, delay)});
}

// ---------------------------------------------------------------- operations

bool Engine::callOperation(Component& c, std::string_view operation, const OperationArg& arg) {
    const OperationInfo* op = c.info_ ? c.info_->operation(operation) : nullptr;
    if (!op) {
        reportContentError(
            &c, "calling an operation",
            std::string(c.typeName()) + " has no operation \"" + std::string(operation) + "\"");
        return false;
    }
    OperationArg given = arg;
    const bool numeric = given.kind == ArgKind::Int || given.kind == ArgKind::Float;
    // Numbers convert both ways: 2.9 given to an integer operation becomes 2, and 3 given to a
    // float one becomes 3.0.
    if (op->arg == ArgKind::Int && given.kind == ArgKind::Float)
        given.integer = (long long)given.number;
    if (op->arg == ArgKind::Float && given.kind == ArgKind::Int)
        given.number = double(given.integer);
    // An operation without a parameter accepts any argument and a numeric one accepts either
    // number kind; text fits text alone.
    const bool fits = op->arg == ArgKind::None || op->arg == given.kind ||
                      ((op->arg == ArgKind::Int || op->arg == ArgKind::Float) && numeric);
    if (!fits) {
        reportContentError(&c, "calling an operation",
                           "operation \"" + std::string(operation) + "\" needs a " +
                               (op->arg == ArgKind::Text ? "text" : "number") + " argument");
        return false;
    }
    // Counted before it runs, so an operation that fails midway is in the tally, while a rejected
    // call is not.
    ComponentTally::add(c.counting().calls, op->name);
    guarded(&c, operation, [&] { op->call(c, given); });
    return true;
}

void Engine::invoke(Component& c, std::string_view operation, double delay) {
    invokes_.push_back(
        {c.weak_from_this(), std::string(operation), clock_.time() + delay, clock_.frame()});
}

void Engine::cancelInvoke(const Component& c, std::string_view operation) {
    // Clears the name instead of erasing, as runInvokes may be walking the vector. Every waiting
    // call of that name on this component is cancelled.
    for (auto& p : invokes_)
        if (p.operation == operation && p.target.lock().get() == &c) p.operation.clear();
}

void Engine::cancelAllInvokes(const Component& c) {
    for (auto& p : invokes_)
        if (p.target.lock().get() == &c) p.operation.clear();
}

int Engine::pendingInvokes(const Component& c, std::string_view operation) const {
    return int(std::count_if(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& p) {
        // Cancelled and fired entries have an empty name, so they do not match a real operation.
        return p.operation == operation && p.target.lock().get() == &c;
    }));
}

// ---------------------------------------------------------------- errors

std::string Engine::describe(const Component* c) const {
    std::string out = "scene \"" + (scene_ ? scene_->name() : std::string("(none)")) + "\"";
    if (c && c->object_) {
        out += ", object \"" + c->object_->path() + "\", script " + std::string(c->typeName());
    }
    return out;
}

void Engine::reportContentError(const Component* where, std::string_view during,
                                std::string_view what) {
    // The whole line is what gets compared for repeats, so the same fault with another index or
    // object is reported separately.
    std::string line = "content error: " + describe(where ? where : current_) + ", during " +
                       std::string(during) + ": " + std::string(what);
    // A fault in a per-frame callback would otherwise repeat every frame.
    if (!firstReportInScene(line)) return;
    log_.write(line);
    errors_.push_back(std::move(line));
}

}  // namespace busline
