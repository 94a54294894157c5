// The main menu built in code for the menu's unit tests: every panel, four
// garage buses with prices and cameras, the forty level buttons wired to
// OnLevelSelection, the sound switch and a loading panel with its bar. The
// names match the menu fixture scene of the scenarios.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/HeadlessRunner.h"
#include "menu/LoadingBar.h"
#include "menu/MM_UIManager.h"
#include "menu/MenuScripts.h"
#include "menu/VehicleProperty.h"
#include "platform/core/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace busline::test {

// Builds a complete menu scene in code and wraps it in a runner the tests can drive. MenuRun
// registers a counting GamePlay scene and passes MenuSceneBuilder to the loader. The builder
// creates the manager, wires the buttons to it by operation name and fills in its fields. The
// tests then find objects by path, so names here and paths in the tests must change together.
// TempStoreFile supplies a file for runs whose stored values must outlast them. The price list
// also sets how many buses and cameras are built.
inline const std::vector<int> kBusPrices = {0, 500, 1500, 3000};
// Ten levels in the first mode and fifteen in each of the others. It has to agree with the ranges
// in build and the limits in levelButtonPath.
inline constexpr int kLevelButtons = 40;

inline std::string busName(int i) {
    return "Bus" + std::to_string(i);
}

// Path of the button of level n (0 to 39) in its mode's panel.
inline std::string levelButtonPath(int level) {
    // Levels 0 to 9 are in panel 1, 10 to 24 in panel 2 and 25 to 39 in panel 3. The number is not
    // checked, so 40 would give a path in panel 3 that has no button.
    const int panel = level < 10 ? 1 : level < 25 ? 2 : 3;
    return "Canvas/LevelSelection_Panel" + std::to_string(panel) + "/Level_btn" +
           std::to_string(level);
}

// Works on a scene it does not own and is needed just for the call to build. The buttons refer to
// the manager object in the scene, not to the builder, so a temporary builder will do.
class MenuSceneBuilder {
  public:
    explicit MenuSceneBuilder(Scene& scene) : scene_(scene) {}

    void build() {
        SceneObject& managerObject = scene_.createObject("MenuManager");
        MM_UIManager& m = managerObject.add<MM_UIManager>();
        // Must be set before the first button is made, because wiredButton takes its target from
        // here.
        manager_ = &managerObject;
        SceneObject& canvas = scene_.createObject("Canvas");

        SceneObject& mainMenu = panel(canvas, "MainMenu_Panel", true);
        menuButton(mainMenu, "Play_btn", "Play");
        // The button shows the present state and asks for the opposite one: the one visible while
        // sound is on runs SoundOff.
        m.Sound_btn = &wiredButton(mainMenu, "Sound_btn", "SoundOff", {});
        m.SoundOff_btn = &wiredButton(mainMenu, "SoundOff_btn", "SoundOn", {});
        // Leaves one of the pair visible, matching music that plays from the start.
        m.SoundOff_btn->object().setActive(false);
        menuButton(mainMenu, "Exit_btn", "Exit");
        wiredButton(mainMenu, "MoreUs_btn", "MoreUsFun", {});
        wiredButton(mainMenu, "RateUs_btn", "RateUs", {});
        wiredButton(mainMenu, "Privacy_btn", "PPolicy", {});
        wiredButton(mainMenu, "MoreGames_btn", "MoreGames", {});

        SceneObject& garage = panel(canvas, "BusSelection_Panel", false);
        wiredButton(garage, "Next_btn", "VehicleInventroy_explore", intArg(1));
        wiredButton(garage, "Prev_btn", "VehicleInventroy_explore", intArg(-1));
        m.buy_btn = &wiredButton(garage, "Buy_btn", "BuyFun", {});
        m.select_btn = &wiredButton(garage, "Select_btn", "SelectFun", {});
        menuButton(garage, "Back_btn", "VBack");
        m.CompleteTextPoints = &garage.createChild("Points_Text").add<TextLabel>();
        m.Edit_Price = &garage.createChild("Price_Text").add<TextLabel>();

        SceneObject& modes = panel(canvas, "ModeSelection_Panel", false);
        menuButton(modes, "M1_btn", "M1");
        menuButton(modes, "M2_btn", "M2");
        menuButton(modes, "M3_btn", "M3");
        menuButton(modes, "Back_btn", "MBack");

        struct Mode {
            int first;
            int last;
        };
        // Both ends are inclusive, as the loop below relies on.
        const Mode modesOf[] = {{0, 9}, {10, 24}, {25, 39}};
        // Holds the addresses of the manager's three fields, so the loop can fill them by panel
        // number.
        ObjectRef* levelPanels[] = {&m.LevelSelection_Panel1, &m.LevelSelection_Panel2,
                                    &m.LevelSelection_Panel3};
        for (int p = 0; p < 3; ++p) {
            const std::string number = std::to_string(p + 1);
            SceneObject& levels = panel(canvas, "LevelSelection_Panel" + number, false);
            *levelPanels[p] = &levels;
            // Levels are added in rising order across the three panels, so the place in Levelbtns
            // equals the level number. Opening buttons by counter depends on that.
            for (int level = modesOf[p].first; level <= modesOf[p].last; ++level)
                m.Levelbtns.push_back(&wiredButton(levels, "Level_btn" + std::to_string(level),
                                                   "OnLevelSelection", intArg(level)));
            // Puts the command together from the panel number, so panel 2 sends L2Back.
            menuButton(levels, "Back_btn", "L" + number + "Back");
        }

        SceneObject& loading = panel(canvas, "Loading_Panel", false);
        // The bar sits on the loading panel itself, which starts hidden, and its slider and text
        // are children of that panel.
        LoadingBar& bar = loading.add<LoadingBar>();
        Slider& slider = loading.createChild("Loading_Slider").add<Slider>();
        slider.minValue = 0.0f;
        slider.maxValue = 100.0f;
        bar.Loading_Slidr = &slider;
        bar.Loading_Text = &loading.createChild("Loading_Text").add<TextLabel>();

        SceneObject& exit = panel(canvas, "Exit_Panel", false);
        menuButton(exit, "Yes_btn", "Yes");
        menuButton(exit, "No_btn", "No");
        panel(canvas, "NotEnoughCash_Panel", false);

        m.MainMenu_Panel = &mainMenu;
        m.BusSelection_Panel = &garage;
        m.ModeSelection_Panel = &modes;
        m.Loading_Panel = &loading;
        m.Exit_Panel = &exit;
        // The panel was created above without keeping the result, so it is looked up by name. The
        // two spellings must match.
        m.NotEnoughCash_Panel = canvas.findChild("NotEnoughCash_Panel");

        SceneObject& buses = scene_.createObject("Garage");
        SceneObject& cameras = scene_.createObject("Cameras");
        for (int i = 0; i < int(kBusPrices.size()); ++i) {
            SceneObject& bus = buses.createChild(busName(i));
            bus.add<VehicleProperty>().Price = kBusPrices[size_t(i)];
            // Spreads the buses 10 units apart along x, which puts bus 3 at x = 30.
            bus.setLocalPosition({10.0f * float(i), 0.0f, 50.0f});
            bus.setActive(i == 0);
            SceneObject& cam = cameras.createChild("Cam_" + busName(i));
            cam.setActive(i == 0);
            // Bus and camera are added in the same round, so one index picks a matching pair. The
            // content check reports lists of unequal length.
            m.Vehicles.push_back(&bus);
            m.Cam_Bus.push_back(&cam);
        }
        SceneObject& target = buses.createChild("Target_Position");
        target.setLocalPosition({0.0f, 0.5f, 5.0f});
        m.Target_Position = &target;
        // Has to name the bus and camera left active above, the first of each.
        m.index = 0;

        SceneObject& music = scene_.createObject("Music");
        AudioSource& source = music.add<AudioSource>();
        source.clip = "menu_theme";
        source.loop = true;
        // Lets the music start again when its component is switched back on, which the sound
        // switch test relies on.
        source.playOnEnable = true;
        m.music_On = &music;
        // Names the fields in content errors, as a scene file load would.
        scene_.engine().registry().bind(m);
    }

  private:
    // Fills the argument by position: kind, integer, number, text. The parts that the kind does
    // not use stay zero or empty.
    static OperationArg intArg(int n) { return {ArgKind::Int, n, 0.0, ""}; }
    static OperationArg textArg(std::string s) { return {ArgKind::Text, 0, 0.0, std::move(s)}; }

    SceneObject& panel(SceneObject& canvas, const std::string& name, bool active) {
        SceneObject& p = canvas.createChild(name);
        p.setActive(active);
        return p;
    }
    // Creates the button under its parent and gives it one click entry aimed at the manager. The
    // returned reference lets build store the buttons that the manager keeps in its fields.
    Button& wiredButton(SceneObject& parent, const std::string& name, const std::string& operation,
                        OperationArg arg) {
        Button& b = parent.createChild(name).add<Button>();
        b.onClick.push_back({ObjectRef(manager_), "MM_UIManager", operation, std::move(arg)});
        return b;
    }
    // For buttons that share MainMenuFun and differ just in the command text they pass.
    void menuButton(SceneObject& parent, const std::string& name, const std::string& command) {
        wiredButton(parent, name, "MainMenuFun", textArg(command));
    }

    Scene& scene_;
    // Null until build has created the manager, so no button may be wired before that.
    SceneObject* manager_ = nullptr;
};

// A runner with the menu's scripts, the "MainMenu" scene above and a
// "GamePlay" scene that only counts how often it was loaded.
struct MenuRun {
    // Keeps values in memory unless a store is passed in, so most tests leave no file behind. The
    // store is moved into the runner.
    explicit MenuRun(SettingsStore store = SettingsStore::inMemory())
        : run(registerMenuScripts, std::move(store)) {
        // The callback holds the address of this object, so a MenuRun must stay where it was
        // constructed for as long as its runner can load scenes.
        run.engine().registerScene("GamePlay", [this](Scene&, std::vector<std::string>&) {
            ++gamePlayLoads;
            return true;
        });
    }

    // Loads (or reloads) the menu; afterwards it has started and run a frame.
    void startMenu() {
        run.loadScene("MainMenu", [](Scene& s) { MenuSceneBuilder(s).build(); });
    }

    // Looks the manager up on each call, so it is right after a reload too. A reference kept from
    // before the reload would belong to the old scene.
    MM_UIManager& menu() { return run.component<MM_UIManager>("MenuManager"); }
    bool active(std::string_view path) { return run.object(path).activeSelf(); }
    std::string text(std::string_view path) { return run.component<TextLabel>(path).text; }
    SettingsStore& store() { return run.store(); }
    AdService& ads() { return run.engine().ads(); }
    // Dereferences the current scene, so one must be loaded before this is called.
    std::string scene() { return run.engine().scene()->name(); }

    HeadlessRunner run;
    int gamePlayLoads = 0;
};

// A settings file of its own for one test, so saves can be checked by
// reopening it; removed, with SQLite's side files, when the test ends.
class TempStoreFile {
  public:
    TempStoreFile() {
        // This is null outside a running test, so the object has to be created inside one. Suite
        // name, test name and process id keep tests running side by side apart, but two of these
        // objects alive in one test would share a path.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("busline-menu-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
                 std::to_string(getpid()) + ".db");
        // Clears leftovers of an earlier run that had the same name and process id, so the test
        // begins without a file.
        remove();
    }
    // Declare this object before any store on its path, so that the store is closed by the time
    // the file is removed.
    ~TempStoreFile() { remove(); }
    const std::filesystem::path& path() const { return path_; }

  private:
    void remove() {
        // The empty suffix stands for the database file itself. Side files that do not exist are
        // no error, because std::filesystem::remove just returns false for them.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(path_.string() + suffix);
    }
    std::filesystem::path path_;
};

}  // namespace busline::test
