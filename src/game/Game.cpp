/*
 * Wires the engine to its scripts, store, physics and content in the constructor, then advances it
 * by the same frameTime_ at each frame, however long the frame really took. The hash and the
 * closing line only read the engine.
 */
#include "game/Game.h"

#include <cstdio>
#include <memory>

#include "game/Fnv1a.h"
#include "game/GameKeys.h"
#include "game/GameScripts.h"
#include "game/StateHash.h"
#include "platform/physics/bullet/BulletPhysics.h"
#include "progress/Progress.h"

namespace busline {

namespace {

EngineOptions engineOptions(const GameOptions& o) {
    EngineOptions options;
    options.echoLog = o.echoLog;
    return options;
}

}  // namespace

ScriptRegistry Game::gameRegistry(const std::function<void(ScriptRegistry&)>& more) {
    ScriptRegistry registry;
    registerGameScripts(registry);
    if (more) more(registry);
    return registry;
}

// registry_ is declared before engine_, so it is filled, extra scripts included, by the time the
// engine receives it.
Game::Game(GameOptions options)
    : registry_(gameRegistry(options.moreScripts)),
      engine_(registry_, std::move(options.store), engineOptions(options)),
      content_(options.content),
      startScene_(options.startScene),
      frameTime_(options.frameTime) {
    engine_.store().setMergeRules(progress::mergeRuleOf);
    engine_.setPhysics(std::make_unique<BulletPhysics>());
    engine_.setKeyHandler(GameKeys::handle);
    if (options.content.empty()) return;
    if (!content_.read(problems_)) return;
    // The callback looks up watcher_ when it is called, so watchScenes() may be used after
    // construction. It captures `this`, which holds because a Game cannot be copied or moved.
    content_.install(
        engine_,
        [this](const Scene& scene) {
            if (watcher_) watcher_(scene);
        },
        problems_);
}

void Game::start() {
    if (startScene_.empty())
        engine_.loadScene(0);
    else
        engine_.loadScene(startScene_);
    // The first frame is part of starting: start() and two calls of frame() make three.
    frame();
}

void Game::frame() {
    engine_.stepFrame(frameTime_);
}

uint64_t Game::stateHash() const {
    return StateHash::of(engine_);
}

std::string Game::closingLine() const {
    const Scene* scene = engine_.currentScene();
    char time[64];
    std::snprintf(time, sizeof time, "%.2f", engine_.clock().time());
    return "ended in scene \"" + (scene ? scene->name() : std::string()) + "\" after " +
           std::to_string(engine_.clock().frame()) + " frames (" + time +
           " s of game time), hash " + Fnv1a::hex(stateHash());
}

}  // namespace busline
