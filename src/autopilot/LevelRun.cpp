/*
 * Runs one level from start to end and sums up how it went. The start callback must have loaded
 * the gameplay scene by the time it returns; after that each advance runs one frame, until a
 * screen shows the end or a time limit is reached. An outcome stored by a failed start keeps
 * further frames from running. Otherwise the result is read from the live level manager and
 * screens, so it has to be taken while that scene is still loaded.
 */
#include "autopilot/LevelRun.h"

#include <algorithm>
#include <cstdio>

#include "autopilot/RoutePlan.h"
#include "level/GP_UIManager.h"
#include "level/GameManager.h"
#include "platform/core/Collider.h"
#include "platform/core/SceneObject.h"
#include "progress/StoredKeys.h"

namespace busline::autopilot {

namespace {

constexpr const char* kGamePlay = "GamePlay";

// The modes' level ranges and the counter of open buttons of each.
struct ModeRange {
    int first;
    int last;
    std::string_view counter;
};

constexpr ModeRange kModes[] = {
    {0, 9, keys::kLevel1},
    {10, 24, keys::kLevel2},
    {25, 39, keys::kLevel3},
};

bool ended() {
    const GP_UIManager* screens = GP_UIManager::_Instance.get();
    return screens && (screens->completed() || screens->failed());
}

// Walks the whole tree, inactive branches included, and tests each object's own active flag, so
// stops under a switched-off parent are not counted for that reason alone.
int usedUpStops(const SceneObject& o) {
    int used = 0;
    if (o.get<Collider>() && placeKindOfTag(o.tag()) == PlaceKind::Stop && !o.activeSelf()) ++used;
    for (const auto& child : o.children()) used += usedUpStops(*child);
    return used;
}

}  // namespace

void openLevel(SettingsStore& store, int level, int bus) {
    store.set(keys::kLevel, level);
    store.set(keys::kBusNo, bus);
    store.set(keys::vehicleKey("Bus" + std::to_string(bus)), 1);
    // Level 12 lies in 10 to 24, so that mode's counter becomes at least 12 - 10 + 1 = 3; a higher
    // stored count stays.
    for (const ModeRange& mode : kModes)
        if (level >= mode.first && level <= mode.last)
            store.set(mode.counter, std::max(store.get(mode.counter), level - mode.first + 1));
}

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
    // Comparing load counts catches a start that loads nothing while an earlier run's gameplay
    // scene is still current.
    const int loads = engine_.sceneLoads();
    start_();
    if (afterFrame_) afterFrame_();
    // Taken after the start, so game time spent loading does not count against the limit.
    started_ = engine_.clock().time();
    const Scene* scene = engine_.currentScene();
    if (engine_.sceneLoads() == loads || !scene || scene->name() != kGamePlay ||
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
    // The stored outcome is tested first, since a refused start leaves the real-time start unset
    // for this run.
    return !outcome_ && !ended() && engine_.clock().time() - started_ < limit_ &&
           engine_.clock().realTime() - realStarted_ < kRealTimeAllowance * limit_;
}

bool LevelRun::advance() {
    if (!running()) return false;
    frame_();
    if (afterFrame_) afterFrame_();
    // Asked again after the frame, so the caller learns of the end without running another one.
    return running();
}

LevelOutcome LevelRun::outcome(double started) const {
    LevelOutcome o;
    o.gameTime = engine_.clock().time() - started;
    const GameManager* game = GameManager::_Instance.get();
    const GP_UIManager* screens = GP_UIManager::_Instance.get();
    if (game) {
        o.countdownLeft = std::max(0.0, game->leftTime());
        // The level number may lie outside the list, or its entry may be empty; the stop count
        // then keeps its default.
        if (game->levels.validIndex(game->levelno))
            if (const SceneObject* root = game->levels[game->levelno].get())
                o.stopsServed = usedUpStops(*root);
    }
    if (screens && screens->completed()) {
        o.completed = true;
    } else if (screens && screens->failed()) {
        // The cause is inferred: a failure with time left on the countdown is put down to a
        // hazard.
        o.reason =
            game && game->leftTime() <= 0.0 ? "the countdown ran out" : "a hazard ended the level";
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "no end after %.0f s of game time", o.gameTime);
        o.reason = text;
    }
    return o;
}

std::string describeOutcome(const LevelOutcome& o) {
    char figures[128];
    std::snprintf(figures, sizeof figures,
                  ", game time %.2f s, countdown left %.2f s, stops served %d", o.gameTime,
                  double(o.countdownLeft), o.stopsServed);
    return (o.completed ? std::string("complete") : "failed (" + o.reason + ")") + figures;
}

}  // namespace busline::autopilot
