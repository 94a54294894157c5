#include "game/Game.h"

#include <memory>

#include "game/GameKeys.h"
#include "game/GameScripts.h"
#include "game/StateHash.h"
#include "platform/physics/bullet/BulletPhysics.h"

namespace busline {

namespace {

EngineOptions engineOptions(const GameOptions& o) {
    EngineOptions options;
    options.echoLog = o.echoLog;
    return options;
}

}  // namespace

ScriptRegistry Game::gameRegistry() {
    ScriptRegistry registry;
    registerGameScripts(registry);
    return registry;
}

Game::Game(GameOptions options)
    : registry_(gameRegistry()),
      engine_(registry_, std::move(options.store), engineOptions(options)),
      content_(options.content),
      frameTime_(options.frameTime) {
    engine_.setPhysics(std::make_unique<BulletPhysics>());
    engine_.setKeyHandler(GameKeys::handle);
    if (options.content.empty()) return;
    if (!content_.read(problems_)) return;
    content_.install(
        engine_,
        [this](const Scene& scene) {
            if (watcher_) watcher_(scene);
        },
        problems_);
}

void Game::start() {
    engine_.loadScene(0);
    frame();
}

void Game::frame() {
    engine_.stepFrame(frameTime_);
}

uint64_t Game::stateHash() const {
    return StateHash::of(engine_);
}

}  // namespace busline
