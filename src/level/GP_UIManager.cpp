#include "level/GP_UIManager.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/ScriptRegistry.h"
#include "progress/Progress.h"
#include "progress/StoredKeys.h"

namespace busline {

namespace {

constexpr const char* kGamePlayScene = "GamePlay";
constexpr const char* kMainMenuScene = "MainMenu";
// "Home" goes by position: a launch scene may stand before the menu.
constexpr int kHomeScenePosition = 1;

}  // namespace

// The class-level reference names itself in reports, so a scene without a
// screens script says so wherever a level tries to end.
Ref<GP_UIManager> GP_UIManager::_Instance = Ref<GP_UIManager>::named("GP_UIManager::_Instance");

namespace {

// What the pause and end panels' buttons ask of GamePlayFun.
using PauseAction = void (*)(GP_UIManager&);
const std::pair<const char*, PauseAction> kPauseActions[] = {
    {"Restart",
     [](GP_UIManager& m) {
         m.engine().clock().setSpeed(1.0f);
         m.engine().loadScene(kGamePlayScene);
     }},
    {"Resume",
     [](GP_UIManager& m) {
         m.engine().clock().setSpeed(1.0f);
         m.Pause_Panel->setActive(false);
         m.engine().ads().showBanner(BannerPosition::TopRight);
     }},
    // The clock is left alone: the menu's start-up sets it.
    {"Home", [](GP_UIManager& m) { m.engine().loadScene(kHomeScenePosition); }},
};

std::vector<std::string> pauseCommands() {
    std::vector<std::string> names;
    for (const auto& [name, action] : kPauseActions) names.emplace_back(name);
    return names;
}

}  // namespace

void GP_UIManager::describe(ScriptType<GP_UIManager>& t) {
    t.field("Complete_Panel", &GP_UIManager::Complete_Panel)
        .field("Pause_Panel", &GP_UIManager::Pause_Panel)
        .field("Failed_Panel", &GP_UIManager::Failed_Panel)
        .field("CompletePoints", &GP_UIManager::CompletePoints)
        .field("CompletePointsText", &GP_UIManager::CompletePointsText)
        .state("iscomplete", &GP_UIManager::completed)
        .state("isfail", &GP_UIManager::failed)
        .op("CompleteFun", &GP_UIManager::CompleteFun)
        .op("FailedFun", &GP_UIManager::FailedFun)
        .op("PauseFun", &GP_UIManager::PauseFun)
        .op("GamePlayFun", &GP_UIManager::GamePlayFun, pauseCommands())
        .op("NextFun", &GP_UIManager::NextFun)
        .op("PromoOneFun", &GP_UIManager::PromoOneFun)
        .op("PromoTwoFun", &GP_UIManager::PromoTwoFun)
        .op("PromoThreeFun", &GP_UIManager::PromoThreeFun)
        .expectLength("CompletePoints", progress::kLevelCount)
        .expectFilled("Complete_Panel")
        .expectFilled("Pause_Panel")
        .expectFilled("Failed_Panel")
        .expectFilled("CompletePointsText");
}

void GP_UIManager::onStart() {
    engine().clock().setSpeed(1.0f);
    levelno = progress::storedLevel(engine());
    // A reference left over from an unloaded scene reads as empty.
    if (!_Instance.get()) _Instance = Ref<GP_UIManager>(this);
}

void GP_UIManager::CompleteFun() {
    if (isfail || iscomplete) return;
    Complete_Panel->setActive(true);
    const int reward = CompletePoints[levelno];
    CompletePointsText->text = std::to_string(reward);
    // Saved at once: a game closed on the complete screen keeps its reward.
    SettingsStore& store = engine().store();
    store.set(keys::kPoints, progress::addPoints(store.get(keys::kPoints), reward));
    store.save();
    progress::raiseUnlockCounter(store, levelno);
    iscomplete = true;
    engine().published().set("complete", 1.0);
}

void GP_UIManager::FailedFun() {
    if (isfail || iscomplete) return;
    Failed_Panel->setActive(true);
    isfail = true;
    engine().published().set("failed", 1.0);
}

void GP_UIManager::PauseFun() {
    engine().clock().setSpeed(0.0f);
    Pause_Panel->setActive(true);
}

void GP_UIManager::GamePlayFun(const std::string& command) {
    for (const auto& [name, action] : kPauseActions)
        if (name == command) action(*this);
}

void GP_UIManager::NextFun() {
    SettingsStore& store = engine().store();
    store.set(keys::kIsNext, 1);
    store.save();
    engine().loadScene(kMainMenuScene);
}

void GP_UIManager::PromoOneFun() {
    engine().links().openNamed("promo_one", engine().log());
}

void GP_UIManager::PromoTwoFun() {
    engine().links().openNamed("promo_two", engine().log());
}

void GP_UIManager::PromoThreeFun() {
    engine().links().openNamed("promo_three", engine().log());
}

}  // namespace busline
