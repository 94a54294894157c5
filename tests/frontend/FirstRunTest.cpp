// The first run: the window asks how the player plays before the menu takes
// a click, keeps the answer with the progress, and shows the on-screen
// driving controls only to a player who chose them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "frontend/WindowSettings.h"
#include "game/Game.h"
#include "progress/StoredKeys.h"

namespace busline::frontend::test {
namespace {

TEST(WindowSettingsStore, DefaultsOutOfRangeValuesAndARoundTrip) {
    SettingsStore store = SettingsStore::inMemory();
    WindowSettings fresh = WindowSettings::read(store);
    EXPECT_EQ(fresh.playWith, PlayWith::Unchosen);
    EXPECT_EQ(fresh.cameraDistancePercent, 100);
    EXPECT_TRUE(fresh.ads);
    EXPECT_TRUE(fresh.onScreenControls());
    store.set("window_play_with", 9);
    store.set("window_camera_distance", 5000);
    // Two kinds of bad value are treated differently: an answer that is not one of the choices
    // falls back to Unchosen, so the player is asked again, while a distance that is too large is
    // clamped to the largest allowed, 160.
    EXPECT_EQ(WindowSettings::read(store).playWith, PlayWith::Unchosen);
    EXPECT_EQ(WindowSettings::read(store).cameraDistancePercent, 160);
    WindowSettings chosen;
    chosen.playWith = PlayWith::Controller;
    // The lift is stored in tenths of a metre, so 15 comes back from view() as 1.5.
    chosen.cameraLiftDecimetres = 15;
    chosen.ads = false;
    ASSERT_TRUE(chosen.write(store));
    const WindowSettings back = WindowSettings::read(store);
    EXPECT_EQ(back.playWith, PlayWith::Controller);
    EXPECT_FALSE(back.ads);
    EXPECT_FALSE(back.onScreenControls());
    EXPECT_FLOAT_EQ(back.view().extraHeight, 1.5f);
}

TEST(WindowSettingsStore, TheHandTheTiltsZeroAndTheTierOnceChosen) {
    SettingsStore store = SettingsStore::inMemory();
    WindowSettings s = WindowSettings::read(store);
    EXPECT_FALSE(s.leftHanded);
    EXPECT_EQ(s.tiltZeroDegrees, 0.0f);
    EXPECT_FALSE(s.qualityChosen);
    // Set without qualityChosen, so write() leaves the key out and the next read gives the default
    // again, low quality. A guess about the machine thus never turns into the player's own
    // setting.
    s.highQuality = true;  // as a host's probe sets it
    s.leftHanded = true;
    s.tiltZeroDegrees = -12.34f;
    ASSERT_TRUE(s.write(store));
    EXPECT_FALSE(store.hasKey("window_quality")) << "not the player's choice: not kept";
    WindowSettings back = WindowSettings::read(store);
    EXPECT_TRUE(back.leftHanded);
    EXPECT_NEAR(back.tiltZeroDegrees, -12.3f, 1e-4f) << "kept to a tenth";
    EXPECT_FALSE(back.highQuality);
    // Once chosen, the tier is written even when it is low, and finding the key is what marks it
    // as chosen. Testing the value alone could not tell a chosen low from no choice.
    back.qualityChosen = true;
    back.highQuality = false;
    ASSERT_TRUE(back.write(store));
    EXPECT_TRUE(WindowSettings::read(store).qualityChosen) << "low, chosen, is not unset";
    EXPECT_FALSE(WindowSettings::read(store).highQuality);
    store.set("window_tilt_zero", 5000);
    EXPECT_EQ(WindowSettings::read(store).tiltZeroDegrees, 90.0f) << "no lean beyond 90";
}

// The game at its main menu with a first level reached but no answer stored, so the question
// stands over the menu. The screen is built on the game's engine, so it is declared after the game
// and destroyed before it.
struct FirstRun : ::testing::Test {
    std::unique_ptr<Game> game;
    std::unique_ptr<OffscreenWindow> screen;
    void SetUp() override {
        GameOptions options;
        options.content = BUSLINE_CONTENT;
        options.startScene = "MainMenu";
        options.store.set(keys::kLevel1, 4);
        game = std::make_unique<Game>(std::move(options));
        screen = std::make_unique<OffscreenWindow>(game->engine());
        // The game takes its input from the window, so clicks and keys have to pass through the
        // screen, and the dialog can stop them, before they reach a menu button.
        game->setInput(&screen->window().input());
        game->start();
        screen->frames(2);
    }
    bool shown(const char* path) const {
        const SceneObject* o = game->engine().scene()->find(path);
        // A path that is not found counts as not shown, so an expected false says more when the
        // same path was seen as true before.
        return o && o->activeInHierarchy();
    }
};

TEST_F(FirstRun, TheQuestionComesFirstAndTheAnswerIsKept) {
    click(*screen, 640, 270);  // where Play is, under the dialog
    EXPECT_TRUE(shown("Canvas/MainMenu_Panel")) << "the menu took no click";
    click(*screen, kDoneX, kDoneY);  // Done, before any answer
    // The store still gives 0, as it does when no answer is kept, so Done did nothing.
    EXPECT_EQ(game->engine().store().get("window_play_with"), 0) << "no answer, no closing";
    click(*screen, kKeyboardX, kKeyboardY);  // Keyboard
    click(*screen, kDoneX, kDoneY);          // Done
    EXPECT_EQ(game->engine().store().get("window_play_with"), int(PlayWith::Keyboard));
    // The same point as the first click. The dialog alone made the difference, as the click now
    // goes through to Play.
    click(*screen, 640, 270);
    EXPECT_FALSE(shown("Canvas/MainMenu_Panel")) << "now Play works";
}

// What the screen tells a host of the question's buttons is where a press
// reaches them: the three answers (Done only once one is chosen), then the
// menu's own buttons once it is closed.
TEST_F(FirstRun, TheQuestionsLiveButtonsAreWhereAPressReachesThem) {
    // Asks again on every call, because the list changes with each answer and with the dialog
    // closing.
    auto live = [&] { return screen->window().screen().liveButtons(); };
    auto placeOf = [&](const std::string& path) -> std::optional<PixelRect> {
        for (const LiveButton& b : live())
            if (b.path == path) return b.rect;
        return std::nullopt;
    };
    auto clickOn = [&](const PixelRect& r) {
        // Clicks the middle of the rectangle, cut to whole pixels, so the test depends on the
        // reported place and not on fixed coordinates.
        click(*screen, int(r.x + r.width / 2), int(r.y + r.height / 2));
    };
    std::vector<std::string> paths;
    for (const LiveButton& b : live()) paths.push_back(b.path);
    // Compares the whole list, order included: Done is not in it before an answer, and neither are
    // the menu's buttons, which lie under the dialog.
    EXPECT_EQ(paths, (std::vector<std::string>{"##setup/Keyboard", "##setup/Game controller",
                                               "##setup/On-screen"}));
    const std::optional<PixelRect> onScreen = placeOf("##setup/On-screen");
    ASSERT_TRUE(onScreen);
    clickOn(*onScreen);
    const std::optional<PixelRect> done = placeOf("##setup/Done");
    ASSERT_TRUE(done) << "an answer makes Done pressable";
    clickOn(*done);
    EXPECT_EQ(game->engine().store().get("window_play_with"), int(PlayWith::Mouse));
    const std::optional<PixelRect> play = placeOf("Canvas/MainMenu_Panel/Play_btn");
    ASSERT_TRUE(play) << "the menu's buttons are live once the question is answered";
    EXPECT_FALSE(placeOf("##setup/Done"));
    clickOn(*play);
    EXPECT_FALSE(shown("Canvas/MainMenu_Panel")) << "Play pressed where the screen said it was";
}

TEST_F(FirstRun, AKeyboardPlayerDrivesWithoutTheOnScreenPedals) {
    click(*screen, kKeyboardX, kKeyboardY);
    click(*screen, kDoneX, kDoneY);
    // The level is stored before the scene is loaded, so that the scene opens on level 3 and its
    // Continue button is there to press by path.
    game->engine().store().set(keys::kLevel, 3);
    game->engine().loadScene("GamePlay");
    screen->frames(2);
    screen->window().input().press("Levels/Level3/Instructions/Continue_btn");
    screen->frames(2);
    const Image image = screen->shoot("keyboard_player");
    // Where the steering buttons would stand, the pavement shows through.
    const Rgb left = pixel(image, 60, 600);
    // The three channels add up to 765 at most, so 350 means an average of about 117 each:
    // brighter than a dark pad drawn over the pavement would leave it.
    EXPECT_GT(left.r + left.g + left.b, 350) << "no dark steering pad: " << text(left);
}

}  // namespace
}  // namespace busline::frontend::test
