/*
 * Plays one level by calling the host's frame callback and reading the level's singletons after
 * it. begin() starts the scene and records the starting times, advance() runs frames while
 * running() allows, and result() describes the state at the moment it is asked. A level that did
 * not start or was refused leaves a stored outcome, which result() returns unchanged and which
 * keeps advance() from running a frame.
 */
#include "game/LevelRun.h"

#include <algorithm>
#include <cstdio>

#include "bus_events/BusCollision.h"
#include "level/GP_UIManager.h"
#include "level/GameManager.h"
#include "platform/core/Collider.h"
#include "platform/core/SceneObject.h"

namespace busline {

namespace {

// With no screen manager alive the level counts as not ended, and only the limits or the stop
// callback can finish the run.
bool ended() {
    const GP_UIManager* screens = GP_UIManager::_Instance.get();
    return screens && (screens->completed() || screens->failed());
}

// A stop's volume is tagged "Stay..." and is switched off once it has served the bus.
bool isStopVolume(const SceneObject& o) {
    return o.get<Collider>() && o.tag().rfind("Stay", 0) == 0;
}

// Walks the whole subtree, inactive branches included. It tests activeSelf(), so a stop that is
// merely under a hidden parent is not counted as served.
int usedUpStops(const SceneObject& o) {
    int used = 0;
    if (isStopVolume(o) && !o.activeSelf()) ++used;
    for (const auto& child : o.children()) used += usedUpStops(*child);
    return used;
}

// The health left, in a level that shows the health bar.
std::optional<int> shownHealth(const GameManager& game) {
    const SceneObject* bar = game.Healthslider.get();
    const SceneObject* bus = game.Bus.get();
    if (!bar || !bar->activeInHierarchy() || !bus) return std::nullopt;
    const BusCollision* health = bus->get<BusCollision>();
    if (!health) return std::nullopt;
    return health->Health;
}

}  // namespace

LevelRun::LevelRun(Engine& engine, std::function<void()> start, std::function<void()> frame,
                   std::function<void()> afterFrame)
    : engine_(engine),
      start_(std::move(start)),
      frame_(std::move(frame)),
      afterFrame_(std::move(afterFrame)) {}

LevelOutcome LevelRun::play(double limit) {
    if (begin(limit))
        while (advance()) {
        }
    return result();
}

bool LevelRun::begin(double limit) {
    limit_ = limit;
    outcome_.reset();
    // Counted before start_() so that a fresh load can be told from a "GamePlay" scene that was
    // already current.
    const int loads = engine_.sceneLoads();
    start_();
    if (afterFrame_) afterFrame_();
    // Taken after the first frame, so that frame's time is not part of the level's game time.
    started_ = engine_.clock().time();
    const Scene* scene = engine_.currentScene();
    if (engine_.sceneLoads() == loads || !scene || scene->name() != kGamePlayScene ||
        !GameManager::_Instance) {
        LevelOutcome none;
        none.reason = "the scene \"GamePlay\" did not load";
        outcome_ = none;
        return false;
    }
    if (playable_ && !playable_(engine_)) {
        LevelOutcome none = outcome(started_);
        none.playable = false;
        none.reason = "nothing to drive";
        outcome_ = none;
        return false;
    }
    realStarted_ = engine_.clock().realTime();
    return true;
}

// A game paused for good would never reach the limit in game time; real
// time bounds the run too.
bool LevelRun::running() const {
    // With the default limit of 270 game seconds, the real time bound is 4 * 270 = 1080 seconds.
    return !outcome_ && !ended() && !(stop_ && stop_()) &&
           engine_.clock().time() - started_ < limit_ &&
           engine_.clock().realTime() - realStarted_ < kRealTimeAllowance * limit_;
}

// The check before the frame makes a call after the end harmless, and the one after it reports the
// end in the same call that reached it.
bool LevelRun::advance() {
    if (!running()) return false;
    frame_();
    if (afterFrame_) afterFrame_();
    return running();
}

LevelOutcome LevelRun::outcome(double started) const {
    LevelOutcome o;
    o.gameTime = engine_.clock().time() - started;
    const GameManager* game = GameManager::_Instance.get();
    const GP_UIManager* screens = GP_UIManager::_Instance.get();
    if (game) {
        o.countdownLeft = std::max(0.0, game->leftTime());
        if (game->levels.validIndex(game->levelno))
            if (const SceneObject* root = game->levels[game->levelno].get())
                o.stopsServed = usedUpStops(*root);
        o.health = shownHealth(*game);
    }
    // The order decides the reason: a completed level stays completed even if the stop callback
    // also says yes. That callback is asked again here, so it must keep answering yes for
    // "stopped" to be reported. A failure with time still on the countdown is put down to a
    // hazard.
    if (screens && screens->completed()) {
        o.completed = true;
    } else if (screens && screens->failed()) {
        o.reason =
            game && game->leftTime() <= 0.0 ? "the countdown ran out" : "a hazard ended the level";
    } else if (stop_ && stop_()) {
        o.reason = "stopped";
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "no end after %.0f s of game time", o.gameTime);
        o.reason = text;
    }
    return o;
}

// For example "complete, game time 95.20 s, countdown left 144.80 s, stops served 3"; health and
// playable are not part of the line.
std::string describeOutcome(const LevelOutcome& o) {
    char figures[128];
    std::snprintf(figures, sizeof figures,
                  ", game time %.2f s, countdown left %.2f s, stops served %d", o.gameTime,
                  double(o.countdownLeft), o.stopsServed);
    return (o.completed ? std::string("complete") : "failed (" + o.reason + ")") + figures;
}

}  // namespace busline
