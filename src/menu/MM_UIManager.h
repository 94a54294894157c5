// The one script of the "MainMenu" scene: the menu's panels, the garage
// (browse, buy with points, select an owned bus), the mode and level panels
// with the buttons the player has unlocked, the loading screen that loads
// "GamePlay" three seconds after it opens, the menu music switch, the ad
// placements and the web links. Coming back from a completed level with
// "Next" skips the menu and starts the following level of the same mode.
// Everything it keeps between scenes and runs lives in the stored keys.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/core/TimedSequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace busline {

template <class D>
class ScriptType;
class VehicleProperty;

class MM_UIManager : public Script<MM_UIManager> {
  public:
    static void describe(ScriptType<MM_UIManager>& t);

    ObjectRef MainMenu_Panel;
    ObjectRef BusSelection_Panel;
    ObjectRef ModeSelection_Panel;
    ObjectRef LevelSelection_Panel1;
    ObjectRef LevelSelection_Panel2;
    ObjectRef LevelSelection_Panel3;
    ObjectRef Loading_Panel;
    ObjectRef Exit_Panel;
    ObjectRef NotEnoughCash_Panel;
    List<ObjectRef> Vehicles;  // the garage's buses, in the gameplay scene's bus order
    List<ObjectRef> Cam_Bus;   // one garage camera per bus, same positions
    int index = 0;             // position of the bus on show
    Ref<Button> Sound_btn;     // shown while the music is on
    Ref<Button> SoundOff_btn;  // shown while it is off
    ObjectRef music_On;        // carries the menu music
    // Every level button in one list: mode 1 from position 0, mode 2 from
    // 10, mode 3 from 25.
    List<Ref<Button>> Levelbtns;
    Ref<Button> buy_btn;
    Ref<Button> select_btn;
    Ref<TextLabel> CompleteTextPoints;
    Ref<TextLabel> Edit_Price;
    ObjectRef Target_Position;  // where the bus on show stands

    void onStart() override;
    void update() override;

    void MainMenuFun(const std::string& name);
    void VehicleInventroy_explore(int step);
    void BuyFun();
    void SelectFun();
    void OnLevelSelection(int level);
    void OnLevelSelect();
    void OpenLoadingScreen();
    void NextScene();
    void AddsOff();
    void SoundOn();
    void SoundOff();
    void MoreUsFun();
    void RateUs();
    void PPolicy();
    void MoreGames();

  private:
    using MenuAction = std::pair<std::string_view, void (*)(MM_UIManager&)>;
    static std::span<const MenuAction> menuActions();

    void prepareStoredKeys();
    void goOnAfterNext();
    void applyStoredSound();
    void switchSound(bool on);
    void showSound(bool on);
    void openButtons(int first, int count);
    void exitBanners(bool confirming);
    std::string shownVehicleKey() const;
    VehicleProperty& shownVehicle() const;
    void openLink(std::string_view name);

    TimedSequence DelayTopBanners();
    TimedSequence DelayNotEnoughCash();
};

}  // namespace busline
