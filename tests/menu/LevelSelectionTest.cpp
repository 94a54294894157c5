// Mode and level panels, starting a level through the loading screen, the
// panel commands, the sound switch and the links.
#include <gtest/gtest.h>

#include "MenuTestScene.h"
#include "platform/core/Engine.h"

namespace busline::test {
namespace {

// Plays the menu's commands against a freshly started in-memory menu and checks what they leave
// behind in the buttons, panels, store, ad log and opened links. SetUp has already run the menu's
// start, so the log holds its banner calls and the start's later banner step is still pending.
// Tests that compare ad calls therefore wait or clear the log first. Tests about saved values
// build a second MenuRun over a temporary file, because m keeps its values in memory. Commands go
// in either as direct calls on the menu or as presses on a button's path.
struct Menu : ::testing::Test {
    MenuRun m;
    void SetUp() override { m.startMenu(); }
    bool open(int level) { return m.run.component<Button>(levelButtonPath(level)).interactable; }
    // Writes to the store alone. The tests go through OnLevelSelect or a mode button afterwards,
    // and that call is what carries the counters over to the buttons.
    void setCounters(int level1, int level2, int level3) {
        m.store().set("Level1", level1);
        m.store().set("Level2", level2);
        m.store().set("Level3", level3);
    }
    // The open levels, from the first button to the last.
    std::vector<int> openLevels() {
        std::vector<int> out;
        // Scans the buttons of all three modes, so a comparison with the result also catches a
        // button opened in the wrong mode.
        for (int level = 0; level < kLevelButtons; ++level)
            if (open(level)) out.push_back(level);
        return out;
    }
};

// ------------------------------------------------------------ level buttons

TEST_F(Menu, EachModeOpensAsManyButtonsAsItsCounterSays) {
    struct Case {
        int level1, level2, level3;
        std::vector<int> open;
    };
    // A counter opens that many buttons from its mode's first level, 0, 10 or 25. Counters 4, 3
    // and 2 give 0 to 3, 10 to 12, and 25 and 26. Zero and negative counters open none. The last
    // two rows run past the final button and must stop at 39; in the very last, 25 plus the
    // counter no longer fits a 32-bit int.
    const Case cases[] = {
        {1, 1, 1, {0, 10, 25}},
        {4, 3, 2, {0, 1, 2, 3, 10, 11, 12, 25, 26}},
        {0, -5, 1, {25}},
        // Past a mode's buttons the counter runs on into the next mode's range.
        {12, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {0, 0, 17, {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}},
        {0, 0, 2147483647, {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}},
    };
    // The rows share one menu, so buttons must close as well as open: the third row expects just
    // 25 after the second has opened nine.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level1) + " " + std::to_string(c.level2) + " " +
                     std::to_string(c.level3));
        setCounters(c.level1, c.level2, c.level3);
        m.menu().OnLevelSelect();
        EXPECT_EQ(openLevels(), c.open);
    }
}

TEST_F(Menu, ModeTwoWithThreeOpenSetsEveryModeAtOnce) {
    setCounters(2, 3, 4);
    m.run.object("Canvas/ModeSelection_Panel").setActive(true);
    // Opens all forty first, so the expected list also proves that buttons beyond the counters get
    // closed. Counters 2, 3 and 4 leave 0 and 1, 10 to 12, and 25 to 28, although the command was
    // for mode two.
    for (int level = 0; level < kLevelButtons; ++level)
        m.run.component<Button>(levelButtonPath(level)).interactable = true;
    EXPECT_TRUE(m.run.press("Canvas/ModeSelection_Panel/M2_btn"));
    EXPECT_TRUE(m.active("Canvas/LevelSelection_Panel2"));
    EXPECT_FALSE(m.active("Canvas/ModeSelection_Panel"));
    EXPECT_EQ(openLevels(), (std::vector<int>{0, 1, 10, 11, 12, 25, 26, 27, 28}));
}

TEST_F(Menu, SettingTheButtonsClearsTheNextFlagAndSavesIt) {
    TempStoreFile temp;
    const auto& file = temp.path();
    {
        // The inner scope destroys this run before the file is opened again, so the later check
        // reads what was stored and not this run's memory.
        MenuRun saved{SettingsStore(file)};
        saved.startMenu();
        saved.store().set("IsNext", 1);
        saved.menu().OnLevelSelect();
        EXPECT_EQ(saved.store().get("IsNext"), 0);
    }
    EXPECT_EQ(SettingsStore(file).get("IsNext"), 0);
}

TEST_F(Menu, OtherNextValuesAreLeftAlone) {
    // OnLevelSelect clears a flag of 1, as the test above shows, but must keep 2. The loading
    // screen is different and clears both.
    m.store().set("IsNext", 2);
    m.menu().OnLevelSelect();
    EXPECT_EQ(m.store().get("IsNext"), 2);
}

// ------------------------------------------------------------ starting a level

TEST_F(Menu, ALevelButtonStoresItsLevelAndLoadsTheGameThreeSecondsLater) {
    // Level 17 belongs to mode two, whose counter of 1 on a fresh store opens just level 10, so
    // the button is made pressable by hand.
    m.run.component<Button>(levelButtonPath(17)).interactable = true;
    m.run.object("Canvas/LevelSelection_Panel2").setActive(true);
    EXPECT_TRUE(m.run.press(levelButtonPath(17)));
    EXPECT_EQ(m.store().get("level"), 17);
    EXPECT_TRUE(m.active("Canvas/Loading_Panel"));
    // The two waits add up to 2.95 and 3.05 seconds and so bracket the three-second delay without
    // depending on the exact frame in which it ends.
    m.run.seconds(2.95);
    EXPECT_EQ(m.gamePlayLoads, 0);
    EXPECT_EQ(m.scene(), "MainMenu");
    m.run.seconds(0.1);
    EXPECT_EQ(m.gamePlayLoads, 1);
    EXPECT_EQ(m.scene(), "GamePlay");
}

TEST_F(Menu, ANormalStartShowsTheFullScreenAdAndLaterClearsTheBanners) {
    m.run.seconds(1.1);  // the start's banner sequence is over
    m.ads().clearCalls();
    // IsNext has not been set in this store, which makes this a normal start, the case that shows
    // the full-screen ad.
    m.menu().OnLevelSelection(3);
    const std::vector<std::string> opening = {"hide Top", "show TopLeft",
                                              "show RectangleBottomLeft", "interstitial"};
    EXPECT_EQ(m.ads().calls(), opening);
    EXPECT_EQ(m.ads().interstitialCount(), 1);
    m.ads().clearCalls();
    // Brackets the two-second mark, at 1.95 and 2.05 seconds. The banners go off there, about a
    // second before the game scene loads.
    m.run.seconds(1.95);
    EXPECT_TRUE(m.ads().calls().empty());
    m.run.seconds(0.1);
    const std::vector<std::string> off = {"hide TopLeft", "hide TopRight", "hide BottomLeft",
                                          "hide BottomRight", "hide Top"};
    EXPECT_EQ(m.ads().calls(), off);
    EXPECT_TRUE(m.ads().showing(BannerPosition::RectangleBottomLeft))
        << "the rectangle banner is not among the five";
    EXPECT_FALSE(m.ads().showing(BannerPosition::TopLeft));
}

TEST_F(Menu, ANonzeroNextValueSuppressesTheFullScreenAd) {
    for (int isNext : {1, 2, -1}) {
        SCOPED_TRACE(isNext);
        // The loading screen resets the flag to 0, so it has to be set again in each round.
        m.store().set("IsNext", isNext);
        // The count grows over the whole run, so the test compares it with its value just before
        // the call.
        const int before = m.ads().interstitialCount();
        m.menu().OpenLoadingScreen();
        EXPECT_EQ(m.ads().interstitialCount(), before);
        EXPECT_EQ(m.store().get("IsNext"), 0);
    }
}

TEST_F(Menu, TheLoadingScreenSavesTheClearedNextFlag) {
    TempStoreFile temp;
    const auto& file = temp.path();
    {
        MenuRun saved{SettingsStore(file)};
        saved.startMenu();
        saved.store().set("IsNext", 2);
        // Puts the 2 into the file first. Reading 0 at the end then shows that the cleared flag
        // was written over it.
        saved.store().save();
        saved.menu().OpenLoadingScreen();
    }
    EXPECT_EQ(SettingsStore(file).get("IsNext"), 0);
}

TEST_F(Menu, ALoadingScreenOpenedTwiceLoadsOnce) {
    // A GamePlay scene that fails to build keeps the menu running, so a
    // second scheduled load would show.
    int attempts = 0;
    // Takes the place of the GamePlay scene that MenuRun registered, so this test counts attempts
    // itself and gamePlayLoads plays no part.
    m.run.engine().registerScene("GamePlay", [&](Scene&, std::vector<std::string>& errors) {
        ++attempts;
        errors.push_back("not built in this test");
        return false;
    });
    m.menu().OnLevelSelection(1);
    m.run.seconds(0.5);
    // A second schedule would come due at 3.5 seconds, and the wait below reaches 5.5. The one
    // load belongs to the first opening, yet the stored level is that of the later choice.
    m.menu().OnLevelSelection(2);
    m.run.seconds(5.0);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(m.store().get("level"), 2);
}

// ------------------------------------------------------------ panel commands

TEST_F(Menu, PanelCommandsSwitchThePanelsInTheirOrder) {
    // The order here fixes the meaning of the flag strings below: character i stands for panel i.
    const std::vector<std::string> panels = {"MainMenu_Panel",
                                             "BusSelection_Panel",
                                             "ModeSelection_Panel",
                                             "LevelSelection_Panel1",
                                             "LevelSelection_Panel2",
                                             "LevelSelection_Panel3",
                                             "Exit_Panel"};
    struct Case {
        std::string command;
        std::string before;  // one flag per panel above, 1 active
        std::string after;
    };
    // A command switches the panels it names and leaves the others alone. M1 turns 0110000 into
    // 0101000: the mode panel gives way to level panel 1 while the bus panel stays on. Exit opens
    // its panel over the main menu. Commands must match exactly, so "play", the empty text and
    // "Yes " with a trailing space change nothing.
    const Case cases[] = {
        {"Play", "1000000", "0100000"},   {"VBack", "0100000", "1000000"},
        {"MBack", "1010000", "0100000"},  {"M1", "0110000", "0101000"},
        {"M2", "0010000", "0000100"},     {"M3", "0010000", "0000010"},
        {"L1Back", "0101000", "0110000"}, {"L2Back", "0000100", "0010000"},
        {"L3Back", "0000010", "0010000"}, {"Exit", "1000000", "1000001"},
        {"No", "1000001", "1000000"},     {"play", "1000000", "1000000"},
        {"", "0000001", "0000001"},       {"Yes ", "1000000", "1000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Sets all seven panels in every row, so no row depends on what the one before left
        // active.
        for (size_t i = 0; i < panels.size(); ++i)
            m.run.object("Canvas/" + panels[i]).setActive(c.before[i] == '1');
        m.menu().MainMenuFun(c.command);
        std::string after;
        for (const std::string& p : panels) after += m.active("Canvas/" + p) ? '1' : '0';
        EXPECT_EQ(after, c.after);
    }
    // Also covers the "Yes " row, which must not be taken for the real quit command.
    EXPECT_FALSE(m.run.engine().quitRequested());
}

TEST_F(Menu, ExitThenNoBringsBackTheTopBanners) {
    // Lets the start's delayed banner step pass, or its calls would mix with those of the Exit
    // button.
    m.run.seconds(1.1);
    m.ads().clearCalls();
    EXPECT_TRUE(m.run.press("Canvas/MainMenu_Panel/Exit_btn"));
    const std::vector<std::string> exit = {
        "hide TopLeft", "hide TopRight", "hide BottomLeft",         "hide BottomRight",
        "show TopLeft", "show TopRight", "show RectangleBottomLeft"};
    EXPECT_EQ(m.ads().calls(), exit);
    EXPECT_TRUE(m.active("Canvas/Exit_Panel"));
    m.ads().clearCalls();
    EXPECT_TRUE(m.run.press("Canvas/Exit_Panel/No_btn"));
    // No hides the same four corner banners as Exit but brings back just the top two, and makes no
    // call for the rectangle banner.
    const std::vector<std::string> no = {"hide TopLeft",     "hide TopRight", "hide BottomLeft",
                                         "hide BottomRight", "show TopLeft",  "show TopRight"};
    EXPECT_EQ(m.ads().calls(), no);
    EXPECT_FALSE(m.active("Canvas/Exit_Panel"));
    EXPECT_TRUE(m.ads().showing(BannerPosition::TopLeft));
    EXPECT_TRUE(m.ads().showing(BannerPosition::TopRight));
    EXPECT_FALSE(m.run.engine().quitRequested());
}

TEST_F(Menu, YesQuits) {
    m.menu().MainMenuFun("Exit");
    EXPECT_TRUE(m.run.press("Canvas/Exit_Panel/Yes_btn"));
    EXPECT_TRUE(m.run.engine().quitRequested());
}

// ------------------------------------------------------------ sound switch

TEST_F(Menu, TheSoundSwitchFlipsButtonsAndMusicAndSaves) {
    // Declared before the run that uses it, so the run is destroyed first and the file is removed
    // afterwards.
    TempStoreFile temp;
    const auto& file = temp.path();
    MenuRun saved{SettingsStore(file)};
    saved.startMenu();
    auto& music = saved.run.component<AudioSource>("Music");
    EXPECT_TRUE(saved.run.press("Canvas/MainMenu_Panel/Sound_btn"));
    EXPECT_FALSE(saved.active("Canvas/MainMenu_Panel/Sound_btn"));
    EXPECT_TRUE(saved.active("Canvas/MainMenu_Panel/SoundOff_btn"));
    EXPECT_FALSE(music.isAudible());
    // The stored number runs against its name: 1 means the music is off. A second store reads it
    // while the menu is still running, so the press itself must have saved it.
    EXPECT_EQ(SettingsStore(file).get("music_on"), 1);
    EXPECT_TRUE(saved.run.press("Canvas/MainMenu_Panel/SoundOff_btn"));
    EXPECT_TRUE(saved.active("Canvas/MainMenu_Panel/Sound_btn"));
    EXPECT_FALSE(saved.active("Canvas/MainMenu_Panel/SoundOff_btn"));
    EXPECT_TRUE(music.isAudible()) << "the music plays again when enabled";
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.get("music_on"), 0);
    // Switching the sound back on stores a 0 and does not remove the key.
    EXPECT_TRUE(reopened.hasKey("music_on"));
}

// ------------------------------------------------------------ links

TEST_F(Menu, EachLinkButtonOpensItsAddress) {
    ExternalLinks& links = m.run.engine().links();
    links.setAddress("more_us", "https://store.example/dev?id=first");
    links.setAddress("rate_us", "https://store.example/app?id=busline");
    links.setAddress("privacy_policy", "https://example.org/privacy");
    links.setAddress("more_games", "https://store.example/dev?id=second");
    struct Case {
        const char* button;
        const char* address;
    };
    // The addresses all differ, so a button wired to another link's key is caught, even between
    // the two developer pages.
    const Case cases[] = {{"MoreUs_btn", "https://store.example/dev?id=first"},
                          {"RateUs_btn", "https://store.example/app?id=busline"},
                          {"Privacy_btn", "https://example.org/privacy"},
                          {"MoreGames_btn", "https://store.example/dev?id=second"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_TRUE(m.run.press(std::string("Canvas/MainMenu_Panel/") + c.button));
        // Stops the test on an empty list, since calling back() on one is undefined. The list
        // keeps growing, so the newest entry belongs to the button just pressed.
        ASSERT_FALSE(links.opened().empty());
        EXPECT_EQ(links.opened().back(), c.address);
    }
    EXPECT_EQ(links.opened().size(), 4u);
}

TEST_F(Menu, ALinkWithoutAnAddressOpensNothing) {
    m.menu().RateUs();
    EXPECT_TRUE(m.run.engine().links().opened().empty());
    // The log names the link's key, which tells a maintainer which address to set.
    EXPECT_TRUE(m.run.log().contains("link \"rate_us\" has no address set"));
}

}  // namespace
}  // namespace busline::test
