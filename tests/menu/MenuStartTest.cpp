// What the menu does when its scene starts: the stored keys it prepares, the
// way back from "Next", the sound switch, the clock and the first banners.
#include <gtest/gtest.h>

#include "MenuTestScene.h"
#include "platform/core/Engine.h"

namespace busline::test {
namespace {

using Entries = std::vector<std::pair<std::string, int32_t>>;

// Sets up a store, starts the menu on it and checks what the start alone does, before any button
// is pressed. The store is the input of most tests: its keys decide whether the start shows the
// menu, goes straight on to a level or switches the music off. Values must be set before startMenu
// or startWithMenuHidden, since the start reads them. A MenuRun can be started twice on one store,
// which is how the tests look at a later visit. Where the file matters, the run ends and the file
// is opened again.
TEST(MenuStart, AFreshStoreHoldsExactlyTheFirstValues) {
    MenuRun m;
    m.startMenu();
    const Entries expected = {{"Bus0IsUnlock", 1}, {"Bus1IsUnlock", 0}, {"Bus2IsUnlock", 0},
                              {"Bus3IsUnlock", 0}, {"BusNo", 0},        {"Level1", 1},
                              {"Level2", 1},       {"Level3", 1}};
    EXPECT_EQ(m.store().entries(), expected);
    // These keys are left for other steps to write, so the start must not create them even with a
    // harmless value.
    for (const char* absent : {"Points", "level", "IsNext", "music_on"})
        EXPECT_FALSE(m.store().hasKey(absent)) << absent;
}

TEST(MenuStart, ASecondStartChangesNothing) {
    MenuRun m;
    m.startMenu();
    const Entries first = m.store().entries();
    // Builds the scene anew over the same store, as a return to the menu does.
    m.startMenu();
    EXPECT_EQ(m.store().entries(), first);
}

// Only a counter reading 0 is raised to 1; a negative one opens nothing and
// stays as it is.
TEST(MenuStart, KeepsProgressAndOwnershipAlreadyStored) {
    MenuRun m;
    for (auto [key, value] : Entries{{"Level1", 4},
                                     {"Level2", -3},
                                     {"Level3", 7},
                                     {"Bus2IsUnlock", 1},
                                     {"BusNo", 2},
                                     {"Points", 900}})
        m.store().set(key, value);
    m.startMenu();
    // The entries come back in key order, not in the order they were set, so the list has to be
    // written that way. Missing bus keys are filled in with 0, apart from the first bus, which
    // gets 1.
    const Entries expected = {{"Bus0IsUnlock", 1}, {"Bus1IsUnlock", 0}, {"Bus2IsUnlock", 1},
                              {"Bus3IsUnlock", 0}, {"BusNo", 2},        {"Level1", 4},
                              {"Level2", -3},      {"Level3", 7},       {"Points", 900}};
    EXPECT_EQ(m.store().entries(), expected);
}

TEST(MenuStart, TheFirstBusIsOwnedAgainAtTheNextStart) {
    MenuRun m;
    m.startMenu();
    // For the first bus a stored 0 does not last, whereas the other buses keep theirs.
    m.store().set("Bus0IsUnlock", 0);
    m.startMenu();
    EXPECT_EQ(m.store().get("Bus0IsUnlock"), 1);
}

TEST(MenuStart, PreparedKeysReachTheFile) {
    TempStoreFile temp;
    const auto& file = temp.path();
    {
        // No save is called here, so what the reopened file holds was put there by the menu's own
        // run.
        MenuRun m{SettingsStore(file)};
        m.startMenu();
    }
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.get("Level3"), 1);
    EXPECT_EQ(reopened.get("Bus0IsUnlock"), 1);
    EXPECT_TRUE(reopened.hasKey("Bus3IsUnlock"));
    EXPECT_TRUE(reopened.hasKey("BusNo")) << "written by the save that follows it";
}

TEST(MenuStart, RunsTheClockAtNormalSpeedAndKeepsTheScreenAwake) {
    MenuRun m;
    // A stopped clock has to be running again after the start, or timed steps such as the delayed
    // banners could not come due.
    m.run.clock().setSpeed(0.0f);
    m.startMenu();
    EXPECT_FLOAT_EQ(m.run.clock().speed(), 1.0f);
    EXPECT_TRUE(m.run.engine().keepScreenAwake());
}

TEST(MenuStart, ClearsTheBannersThenShowsTheTopOnesASecondLater) {
    MenuRun m;
    // Gives the start a banner to clear. Without it, the last check would hold even if nothing had
    // been hidden.
    m.ads().showBanner(BannerPosition::BottomRight);
    m.ads().clearCalls();
    m.startMenu();
    EXPECT_EQ(m.ads().calls(), std::vector<std::string>{"hideAll"});
    // The waits end at about 0.9 and 1.1 seconds, on either side of the one-second delay.
    m.run.seconds(0.9);
    EXPECT_FALSE(m.ads().showing(BannerPosition::TopLeft));
    m.run.seconds(0.2);
    // The log is not cleared after the start, so hideAll still heads the list.
    const std::vector<std::string> expected = {"hideAll",  "hide TopLeft", "hide TopRight",
                                               "hide Top", "show TopLeft", "show TopRight"};
    EXPECT_EQ(m.ads().calls(), expected);
    EXPECT_TRUE(m.ads().showing(BannerPosition::TopRight));
    EXPECT_FALSE(m.ads().showing(BannerPosition::BottomRight));
}

// ------------------------------------------------------------ back from "Next"

// A scene whose main-menu panel starts hidden shows what the start opens.
void startWithMenuHidden(MenuRun& m) {
    m.run.loadScene("MainMenu", [](Scene& s) {
        MenuSceneBuilder(s).build();
        // The builder shows this panel, so it is hidden before the menu starts. If it is visible
        // later, the start opened it.
        s.find("Canvas/MainMenu_Panel")->setActive(false);
    });
}

TEST(MenuStart, NextAfterAModesLastLevelShowsTheMenu) {
    // 9, 24 and 39 are the last levels of the three modes, while 40 and -1 lie outside all of
    // them. In each case the flag is used up but the stored level stays as it was.
    for (int level : {9, 24, 39, 40, -1}) {
        SCOPED_TRACE(level);
        MenuRun m;
        m.store().set("IsNext", 1);
        m.store().set("level", level);
        startWithMenuHidden(m);
        EXPECT_TRUE(m.active("Canvas/MainMenu_Panel"));
        EXPECT_FALSE(m.active("Canvas/Loading_Panel"));
        EXPECT_EQ(m.store().get("IsNext"), 0);
        EXPECT_EQ(m.store().get("level"), level);
    }
}

TEST(MenuStart, ANormalStartLeavesThePanelsAsTheSceneHasThem) {
    for (int isNext : {0, 2}) {
        SCOPED_TRACE(isNext);
        MenuRun m;
        m.store().set("IsNext", isNext);
        // With a flag of 1, level 9 would bring up the main menu. The panel staying hidden shows
        // that 0 and 2 do not start that path.
        m.store().set("level", 9);
        startWithMenuHidden(m);
        EXPECT_FALSE(m.active("Canvas/MainMenu_Panel"));
        EXPECT_FALSE(m.active("Canvas/Loading_Panel"));
        EXPECT_EQ(m.store().get("IsNext"), isNext);
    }
}

// The level stored before the start, and whether the start should move on to the one after it.
struct NextCase {
    int level;
    bool goesOn;
};

TEST(MenuStart, NextGoesOnToTheFollowingLevelOfTheSameMode) {
    // Going on never crosses into another mode: 8 leads to 9 and 23 to 24, but 9 and 24 stay put
    // even though 10 and 25 exist. Numbers outside 0 to 39 are treated like a last level.
    const NextCase cases[] = {{0, true},   {8, true},   {9, false},   {10, true}, {12, true},
                              {23, true},  {24, false}, {25, true},   {38, true}, {39, false},
                              {40, false}, {-1, false}, {1000, false}};
    for (const NextCase& c : cases) {
        SCOPED_TRACE(c.level);
        MenuRun m;
        m.store().set("IsNext", 1);
        m.store().set("level", c.level);
        startWithMenuHidden(m);
        EXPECT_EQ(m.store().get("IsNext"), 0);
        EXPECT_EQ(m.active("Canvas/Loading_Panel"), c.goesOn);
        EXPECT_EQ(m.store().get("level"), c.goesOn ? c.level + 1 : c.level);
        EXPECT_EQ(m.ads().interstitialCount(), 0) << "going on or not, no full-screen ad";
        EXPECT_EQ(m.active("Canvas/MainMenu_Panel"), !c.goesOn)
            << "going on skips the menu; otherwise the menu shows";
        // Goes just past the three-second loading delay, so a scheduled load has happened and a
        // wrongly scheduled one would show.
        m.run.seconds(3.1);
        EXPECT_EQ(m.gamePlayLoads, c.goesOn ? 1 : 0);
    }
}

TEST(MenuStart, NextSavesTheFollowingLevelAndTheClearedFlag) {
    // One level of each kind: 12 moves on to 13, and 24 ends its mode and is kept.
    for (int level : {12, 24}) {
        SCOPED_TRACE(level);
        TempStoreFile temp;
        const auto& file = temp.path();
        {
            MenuRun m{SettingsStore(file)};
            m.store().set("IsNext", 1);
            m.store().set("level", level);
            // Writes the flag of 1 to the file first, so the 0 read back at the end must have
            // replaced it.
            m.store().save();
            m.startMenu();
        }
        SettingsStore reopened(file);
        EXPECT_EQ(reopened.get("IsNext"), 0);
        EXPECT_EQ(reopened.get("level"), level == 12 ? 13 : 24);
    }
}

TEST(MenuStart, NextOpensTheFollowingLevelsButtonsOnlyByTheCounters) {
    MenuRun m;
    m.store().set("IsNext", 1);
    // Level 9 ends mode one, so the menu is shown. Having reached it does not raise the counter:
    // with Level1 at 3, buttons 0 to 2 are open and 3 to 9 are closed.
    m.store().set("level", 9);
    m.store().set("Level1", 3);
    m.startMenu();
    for (int level = 0; level < 10; ++level)
        EXPECT_EQ(m.run.component<Button>(levelButtonPath(level)).interactable, level < 3) << level;
    EXPECT_EQ(m.store().get("Level1"), 3);
}

// ------------------------------------------------------------ sound state

TEST(MenuStart, StoredSoundSwitchSetsTheButtonsAndTheMusic) {
    struct Case {
        // The value reads the other way round from its name: 0 is sound on and 1 is sound off.
        int musicOn;
        bool soundBtn;
        bool soundOffBtn;
        bool musicEnabled;
    };
    // The scene shows the sound-on button and plays the music; 2 leaves that.
    for (Case c :
         {Case{0, true, false, true}, Case{1, false, true, false}, Case{2, true, false, true}}) {
        SCOPED_TRACE(c.musicOn);
        MenuRun m;
        m.store().set("music_on", c.musicOn);
        m.startMenu();
        EXPECT_EQ(m.active("Canvas/MainMenu_Panel/Sound_btn"), c.soundBtn);
        EXPECT_EQ(m.active("Canvas/MainMenu_Panel/SoundOff_btn"), c.soundOffBtn);
        EXPECT_EQ(m.run.component<AudioSource>("Music").enabled(), c.musicEnabled);
        // Checks the sound separately from the component's switch, so music that is enabled but
        // silent would fail.
        EXPECT_EQ(m.run.component<AudioSource>("Music").isAudible(), c.musicEnabled);
    }
}

TEST(MenuStart, AnUnknownSoundValueLeavesAnOffSceneOff) {
    MenuRun m;
    m.store().set("music_on", 2);
    // Turns all three sound settings round before the start. The value 2 in the table above meets
    // a scene with sound on; together the two cases show that it writes neither state.
    m.run.loadScene("MainMenu", [](Scene& s) {
        MenuSceneBuilder(s).build();
        s.find("Canvas/MainMenu_Panel/Sound_btn")->setActive(false);
        s.find("Canvas/MainMenu_Panel/SoundOff_btn")->setActive(true);
        s.find("Music")->get<AudioSource>()->setEnabled(false);
    });
    EXPECT_FALSE(m.active("Canvas/MainMenu_Panel/Sound_btn"));
    EXPECT_TRUE(m.active("Canvas/MainMenu_Panel/SoundOff_btn"));
    EXPECT_FALSE(m.run.component<AudioSource>("Music").enabled());
}

TEST(MenuStart, AMenuWithoutBusesIsAReportedContentError) {
    MenuRun m;
    m.run.loadScene("MainMenu", [](Scene& s) {
        MenuSceneBuilder(s).build();
        // Empties the list after the build, so the rest of the scene is complete and the missing
        // buses are what the start runs into.
        s.find("MenuManager")->get<MM_UIManager>()->Vehicles.clear();
    });
    // Calling front() needs at least one error, so an empty list ends the test here.
    ASSERT_FALSE(m.run.engine().contentErrors().empty());
    EXPECT_NE(m.run.engine().contentErrors().front().find("Vehicles"), std::string::npos)
        << m.run.engine().contentErrors().front();
}

}  // namespace
}  // namespace busline::test
