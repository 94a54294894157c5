#include "menu/MM_UIManager.h"

#include <utility>

#include "menu/VehicleProperty.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Engine.h"
#include "progress/Progress.h"
#include "progress/StoredKeys.h"

namespace busline {

namespace {

// First button of each mode in Levelbtns.
constexpr int kMode1First = 0;
constexpr int kMode2First = 10;
constexpr int kMode3First = 25;

constexpr double kNextSceneDelay = 3.0;
constexpr double kAddsOffDelay = 2.0;

// The level that "Next" goes on to, or -1 after the last level of a mode (or
// a stored value that is no level at all).
int followingLevelOfSameMode(int level) {
    const int mode = progress::modeOf(level);
    if (mode == 0 || progress::modeOf(level + 1) != mode) return -1;
    return level + 1;
}

}  // namespace

void MM_UIManager::describe(ScriptType<MM_UIManager>& t) {
    t.field("MainMenu_Panel", &MM_UIManager::MainMenu_Panel);
    t.field("BusSelection_Panel", &MM_UIManager::BusSelection_Panel);
    t.field("ModeSelection_Panel", &MM_UIManager::ModeSelection_Panel);
    t.field("LevelSelection_Panel1", &MM_UIManager::LevelSelection_Panel1);
    t.field("LevelSelection_Panel2", &MM_UIManager::LevelSelection_Panel2);
    t.field("LevelSelection_Panel3", &MM_UIManager::LevelSelection_Panel3);
    t.field("Loading_Panel", &MM_UIManager::Loading_Panel);
    t.field("Exit_Panel", &MM_UIManager::Exit_Panel);
    t.field("NotEnoughCash_Panel", &MM_UIManager::NotEnoughCash_Panel);
    t.field("Vehicles", &MM_UIManager::Vehicles);
    t.field("Cam_Bus", &MM_UIManager::Cam_Bus);
    t.field("index", &MM_UIManager::index);
    t.field("Sound_btn", &MM_UIManager::Sound_btn);
    t.field("SoundOff_btn", &MM_UIManager::SoundOff_btn);
    t.field("music_On", &MM_UIManager::music_On);
    t.field("Levelbtns", &MM_UIManager::Levelbtns);
    t.field("buy_btn", &MM_UIManager::buy_btn);
    t.field("select_btn", &MM_UIManager::select_btn);
    t.field("CompleteTextPoints", &MM_UIManager::CompleteTextPoints);
    t.field("Edit_Price", &MM_UIManager::Edit_Price);
    t.field("Target_Position", &MM_UIManager::Target_Position);

    std::vector<std::string> menuCommands;
    for (const auto& [command, action] : menuActions()) menuCommands.emplace_back(command);
    t.op("MainMenuFun", &MM_UIManager::MainMenuFun, std::move(menuCommands));
    t.op("VehicleInventroy_explore", &MM_UIManager::VehicleInventroy_explore);
    t.op("BuyFun", &MM_UIManager::BuyFun);
    t.op("SelectFun", &MM_UIManager::SelectFun);
    t.op("OnLevelSelection", &MM_UIManager::OnLevelSelection);
    t.op("OnLevelSelect", &MM_UIManager::OnLevelSelect);
    t.op("OpenLoadingScreen", &MM_UIManager::OpenLoadingScreen);
    t.op("NextScene", &MM_UIManager::NextScene);
    t.op("AddsOff", &MM_UIManager::AddsOff);
    t.op("SoundOn", &MM_UIManager::SoundOn);
    t.op("SoundOff", &MM_UIManager::SoundOff);
    t.op("MoreUsFun", &MM_UIManager::MoreUsFun);
    t.op("RateUs", &MM_UIManager::RateUs);
    t.op("PPolicy", &MM_UIManager::PPolicy);
    t.op("MoreGames", &MM_UIManager::MoreGames);

    for (const char* field : {"MainMenu_Panel",
                              "BusSelection_Panel",
                              "ModeSelection_Panel",
                              "LevelSelection_Panel1",
                              "LevelSelection_Panel2",
                              "LevelSelection_Panel3",
                              "Loading_Panel",
                              "Exit_Panel",
                              "NotEnoughCash_Panel",
                              "Vehicles",
                              "Cam_Bus",
                              "Sound_btn",
                              "SoundOff_btn",
                              "music_On",
                              "Levelbtns",
                              "buy_btn",
                              "select_btn",
                              "CompleteTextPoints",
                              "Edit_Price",
                              "Target_Position"})
        t.expectFilled(field);
    t.expectComponent("Vehicles", "VehicleProperty");
    t.expectSameLength("Cam_Bus", "Vehicles");
    t.expectComponent("music_On", "AudioSource");
    t.expectLength("Levelbtns", progress::kLevelCount);
}

// ------------------------------------------------------------ menu start

void MM_UIManager::onStart() {
    engine().clock().setSpeed(1.0f);
    engine().setKeepScreenAwake(true);
    prepareStoredKeys();
    startSequence(DelayTopBanners());
    engine().ads().hideAllBanners();
    if (engine().store().get(keys::kIsNext) == 1) goOnAfterNext();
    applyStoredSound();
}

// A fresh store gets its first values here; the first bus is owned at every
// start, so setting its key to 0 by any means is undone.
void MM_UIManager::prepareStoredKeys() {
    SettingsStore& store = engine().store();
    for (std::string_view counter : {keys::kLevel1, keys::kLevel2, keys::kLevel3}) {
        if (store.get(counter) != 0) continue;
        store.set(counter, 1);
        store.save();
    }
    for (const ObjectRef& vehicle : Vehicles) {
        const std::string key = keys::vehicleKey(vehicle->name());
        if (store.hasKey(key)) continue;
        store.set(key, 0);
        store.save();
    }
    if (!store.hasKey(keys::kBusNo)) store.set(keys::kBusNo, 0);
    store.set(keys::vehicleKey(Vehicles[0]->name()), 1);
    store.save();
}

// Back from a completed level with "Next": straight on to the following
// level of the same mode, or the menu after a mode's last level.
void MM_UIManager::goOnAfterNext() {
    const int next = followingLevelOfSameMode(engine().store().get(keys::kLevel));
    if (next >= 0) {
        OnLevelSelection(next);
        return;
    }
    OnLevelSelect();
    MainMenu_Panel->setActive(true);
}

// "music_on" 0 is music on, 1 is music off; any other value leaves the
// switch and the music as the scene has them.
void MM_UIManager::applyStoredSound() {
    const int musicOff = engine().store().get(keys::kMusicOn);
    if (musicOff == 0 || musicOff == 1) showSound(musicOff == 0);
}

TimedSequence MM_UIManager::DelayTopBanners() {
    co_await waitSeconds(1.0);
    AdService& ads = engine().ads();
    ads.hideBanner(BannerPosition::TopLeft);
    ads.hideBanner(BannerPosition::TopRight);
    ads.hideBanner(BannerPosition::Top);
    ads.showBanner(BannerPosition::TopLeft);
    ads.showBanner(BannerPosition::TopRight);
}

// ------------------------------------------------------------ garage

void MM_UIManager::update() {
    const bool owned = engine().store().get(shownVehicleKey()) != 0;
    buy_btn->object().setActive(!owned);
    select_btn->object().setActive(owned);
    CompleteTextPoints->text = std::to_string(engine().store().get(keys::kPoints));
    // The bus's name, then what it costs, or that it is the player's already.
    const VehicleProperty& shown = shownVehicle();
    const std::string price = owned ? "owned" : "Price " + std::to_string(shown.Price) + "$";
    Edit_Price->text = shown.Name.empty() ? price : shown.Name + "   " + price;
}

// Steps to the next or previous bus; running off either end wraps to the
// other end rather than taking a remainder, so from the last but one a step
// of 2 lands on the first bus. An index outside the list is a content error
// of the checked lookups, so past them the step always applies.
void MM_UIManager::VehicleInventroy_explore(int step) {
    Vehicles[index]->setActive(false);
    Cam_Bus[index]->setActive(false);
    const long long last = Vehicles.count() - 1;
    long long moved = (long long)index + step;
    if (moved > last) moved = 0;
    if (moved < 0) moved = last;
    index = int(moved);
    SceneObject& shown = *Vehicles[index];
    shown.setActive(true);
    shown.setPosition(Target_Position->position());
    Cam_Bus[index]->setActive(true);
    engine().log().write("index : " + std::to_string(index));
}

void MM_UIManager::BuyFun() {
    SettingsStore& store = engine().store();
    const int price = shownVehicle().Price;
    const int points = store.get(keys::kPoints);
    if (points < price) {
        engine().log().write("not enough cash");
        startSequence(DelayNotEnoughCash());
        return;
    }
    store.set(shownVehicleKey(), 1);
    store.save();
    store.set(keys::kPoints, progress::subtractPoints(points, price));
    store.save();
}

TimedSequence MM_UIManager::DelayNotEnoughCash() {
    NotEnoughCash_Panel->setActive(true);
    co_await waitSeconds(1.0);
    NotEnoughCash_Panel->setActive(false);
}

// Only a bus owned outright (key exactly 1) can be chosen.
void MM_UIManager::SelectFun() {
    SettingsStore& store = engine().store();
    if (store.get(shownVehicleKey()) != 1) return;
    store.set(keys::kBusNo, index);
    store.save();
    ModeSelection_Panel->setActive(true);
    OnLevelSelect();
}

std::string MM_UIManager::shownVehicleKey() const {
    return keys::vehicleKey(Vehicles[index]->name());
}

VehicleProperty& MM_UIManager::shownVehicle() const {
    return Vehicles[index]->require<VehicleProperty>(
        "VehicleProperty (the price of the bus on show)");
}

// ------------------------------------------------------------ levels

// Every mode's buttons are set on each call, whichever panel is shown.
void MM_UIManager::OnLevelSelect() {
    for (const Ref<Button>& button : Levelbtns) button->interactable = false;
    SettingsStore& store = engine().store();
    openButtons(kMode1First, store.get(keys::kLevel1));
    openButtons(kMode2First, store.get(keys::kLevel2));
    openButtons(kMode3First, store.get(keys::kLevel3));
    if (store.get(keys::kIsNext) == 1) {
        store.set(keys::kIsNext, 0);
        store.save();
    }
}

// A counter past its mode's buttons runs on into the next mode's range; the
// end of the list stops it.
void MM_UIManager::openButtons(int first, int count) {
    const long long end = (long long)first + count;
    for (long long i = first; i < end && Levelbtns.validIndex(i); ++i)
        Levelbtns[i]->interactable = true;
}

void MM_UIManager::OnLevelSelection(int level) {
    SettingsStore& store = engine().store();
    store.set(keys::kLevel, level);
    store.save();
    OpenLoadingScreen();
}

void MM_UIManager::OpenLoadingScreen() {
    Loading_Panel->setActive(true);
    invoke("NextScene", kNextSceneDelay);
    invoke("AddsOff", kAddsOffDelay);
    AdService& ads = engine().ads();
    ads.hideBanner(BannerPosition::Top);
    ads.showBanner(BannerPosition::TopLeft);
    ads.showBanner(BannerPosition::RectangleBottomLeft);
    SettingsStore& store = engine().store();
    // Going straight on after "Next" shows no full-screen ad.
    if (store.get(keys::kIsNext) == 0) ads.showInterstitial();
    // Saved at once: a game closed during the level must not skip the next
    // one at the following launch.
    store.set(keys::kIsNext, 0);
    store.save();
}

// A loading screen opened twice schedules two loads; the first one loads
// the scene and drops the other.
void MM_UIManager::NextScene() {
    cancelInvoke("NextScene");
    engine().loadScene("GamePlay");
}

void MM_UIManager::AddsOff() {
    AdService& ads = engine().ads();
    for (BannerPosition p :
         {BannerPosition::TopLeft, BannerPosition::TopRight, BannerPosition::BottomLeft,
          BannerPosition::BottomRight, BannerPosition::Top})
        ads.hideBanner(p);
}

// ------------------------------------------------------------ panels

// What each menu button's argument to MainMenuFun does; describe() declares
// these names as the arguments MainMenuFun knows.
std::span<const MM_UIManager::MenuAction> MM_UIManager::menuActions() {
    static const MenuAction kActions[] = {
        {"Play",
         [](MM_UIManager& m) {
             m.MainMenu_Panel->setActive(false);
             m.BusSelection_Panel->setActive(true);
         }},
        {"VBack",
         [](MM_UIManager& m) {
             m.BusSelection_Panel->setActive(false);
             m.MainMenu_Panel->setActive(true);
         }},
        {"MBack",
         [](MM_UIManager& m) {
             m.ModeSelection_Panel->setActive(false);
             m.BusSelection_Panel->setActive(true);
             m.MainMenu_Panel->setActive(false);
         }},
        {"M1",
         [](MM_UIManager& m) {
             m.ModeSelection_Panel->setActive(false);
             m.LevelSelection_Panel1->setActive(true);
             m.OnLevelSelect();
         }},
        {"M2",
         [](MM_UIManager& m) {
             m.ModeSelection_Panel->setActive(false);
             m.LevelSelection_Panel2->setActive(true);
             m.OnLevelSelect();
         }},
        {"M3",
         [](MM_UIManager& m) {
             m.ModeSelection_Panel->setActive(false);
             m.LevelSelection_Panel3->setActive(true);
             m.OnLevelSelect();
         }},
        {"L1Back",
         [](MM_UIManager& m) {
             m.ModeSelection_Panel->setActive(true);
             m.LevelSelection_Panel1->setActive(false);
         }},
        {"L2Back",
         [](MM_UIManager& m) {
             m.ModeSelection_Panel->setActive(true);
             m.LevelSelection_Panel2->setActive(false);
         }},
        {"L3Back",
         [](MM_UIManager& m) {
             m.ModeSelection_Panel->setActive(true);
             m.LevelSelection_Panel3->setActive(false);
         }},
        {"Exit",
         [](MM_UIManager& m) {
             m.Exit_Panel->setActive(true);
             m.exitBanners(true);
         }},
        {"No",
         [](MM_UIManager& m) {
             m.Exit_Panel->setActive(false);
             m.exitBanners(false);
         }},
        {"Yes", [](MM_UIManager& m) { m.engine().quit(); }},
    };
    return kActions;
}

void MM_UIManager::MainMenuFun(const std::string& name) {
    for (const auto& [command, action] : menuActions()) {
        if (command != name) continue;
        action(*this);
        return;
    }
}

// The exit confirmation adds the rectangle banner to the two top ones.
void MM_UIManager::exitBanners(bool confirming) {
    AdService& ads = engine().ads();
    for (BannerPosition p : {BannerPosition::TopLeft, BannerPosition::TopRight,
                             BannerPosition::BottomLeft, BannerPosition::BottomRight})
        ads.hideBanner(p);
    ads.showBanner(BannerPosition::TopLeft);
    ads.showBanner(BannerPosition::TopRight);
    if (confirming) ads.showBanner(BannerPosition::RectangleBottomLeft);
}

// ------------------------------------------------------------ sound

void MM_UIManager::SoundOn() {
    switchSound(true);
}

void MM_UIManager::SoundOff() {
    switchSound(false);
}

// Saved at once so the player's choice survives closing the game.
void MM_UIManager::switchSound(bool on) {
    showSound(on);
    engine().store().set(keys::kMusicOn, on ? 0 : 1);
    engine().store().save();
}

void MM_UIManager::showSound(bool on) {
    Sound_btn->object().setActive(on);
    SoundOff_btn->object().setActive(!on);
    music_On->require<AudioSource>("the menu music").setEnabled(on);
}

// ------------------------------------------------------------ links

void MM_UIManager::MoreUsFun() {
    openLink("more_us");
}

void MM_UIManager::RateUs() {
    openLink("rate_us");
}

void MM_UIManager::PPolicy() {
    openLink("privacy_policy");
}

void MM_UIManager::MoreGames() {
    openLink("more_games");
}

// The addresses are settings; the link service refuses and logs unknown
// names and anything that is not a web address.
void MM_UIManager::openLink(std::string_view name) {
    engine().links().openNamed(name, engine().log());
}

}  // namespace busline
