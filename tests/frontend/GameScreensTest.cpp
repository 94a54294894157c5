// The game's own screens as a player sees them, drawn off screen from the
// content scenes: the title card, the menu, the garage, the driving screen of
// level 3 at its start and the level-complete screen.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "frontend/WindowSettings.h"
#include "game/Game.h"
#include "level/GP_UIManager.h"
#include "progress/StoredKeys.h"

namespace busline::frontend::test {
namespace {

// The widget blue that the button checks look for. kTolerance leaves room for shading, so a
// sampled point has to be close to this colour but need not equal it.
constexpr Rgb kButton{28, 108, 220};
constexpr int kTolerance = 40;

void expectButtonAt(const Image& image, int x, int y, const char* what) {
    EXPECT_TRUE(near(pixel(image, x, y), kButton, kTolerance))
        << what << " at " << x << ", " << y << ": " << text(pixel(image, x, y));
}

// Each test gets a fresh game and window. The window is built on the game's engine, so it is
// declared after the game: members are destroyed in reverse order, and the window goes first.
struct Screens : ::testing::Test {
    std::unique_ptr<Game> game;
    std::unique_ptr<OffscreenWindow> screen;

    // An empty scene name leaves the game to open on its title card, while "MainMenu" or
    // "GamePlay" goes straight there. Everything in the store has to be set before the options are
    // moved into the game, and the window's input is handed over before the game starts.
    void start(std::string scene = {}, int level = 0) {
        GameOptions options;
        options.content = BUSLINE_CONTENT;
        options.startScene = std::move(scene);
        options.store.set(keys::kLevel, level);
        options.store.set("window_play_with", int(PlayWith::Mouse));
        options.store.set(keys::kLevel1, 4);
        game = std::make_unique<Game>(std::move(options));
        ASSERT_TRUE(game->problems().empty()) << game->problems().front();
        screen = std::make_unique<OffscreenWindow>(game->engine());
        game->setInput(&screen->window().input());
        game->start();
    }
    // Presses a widget by its scene path, so the layout may move without breaking the step. The
    // frames let the press take effect before the engine's content errors are checked.
    void press(const std::string& path) {
        screen->window().input().press(path);
        screen->frames(2);
        ASSERT_TRUE(game->engine().contentErrors().empty()) << game->engine().contentErrors()[0];
    }
};

TEST_F(Screens, TheTitleCardShowsTheNameOverTheSky) {
    start();
    const Image image = screen->shoot("splash");
    EXPECT_GT(coarseColours(image), 3);
    EXPECT_TRUE(bluish(pixel(image, 100, 40))) << text(pixel(image, 100, 40));
    EXPECT_GT(count(image, 140, 215, 1140, 365, whitish), 800) << "the title in large letters";
}

TEST_F(Screens, TheMenuLeavesTheTitleCardAndShowsItsButtons) {
    start();
    // Any key or click skips the title card.
    pushKey(SDLK_SPACE, true);
    screen->frames(3);
    // Stops here if the menu did not open, since the pixel checks below would mean nothing on
    // another scene.
    ASSERT_EQ(game->engine().scene()->name(), "MainMenu");
    const Image image = screen->shoot("menu");
    EXPECT_GT(coarseColours(image), 3);
    expectButtonAt(image, 490, 240, "Play");
    expectButtonAt(image, 470, 370, "Sound");
    EXPECT_GT(count(image, 560, 250, 720, 290, whitish), 100) << "the word on the Play button";
}

// Without a key the card stands its two seconds of real time; the menu is
// built behind it meanwhile, so it then opens at once.
TEST_F(Screens, TheTitleCardStandsTwoSecondsThenTheMenuBuiltBehindItOpens) {
    start();
    const int loadsAtStart = game->engine().sceneLoads();
    // Ten frames of 0.1 s make one second, half of the card's time, so the scene and the load
    // count must be unchanged.
    screen->frames(10, 0.1f);
    EXPECT_EQ(game->engine().scene()->name(), "Splash");
    EXPECT_EQ(game->engine().sceneLoads(), loadsAtStart);
    // Twelve more bring the total to 2.2 s, just past the two seconds. The count may rise by one
    // only, so a second load would fail.
    screen->frames(12, 0.1f);
    EXPECT_EQ(game->engine().scene()->name(), "MainMenu");
    EXPECT_EQ(game->engine().sceneLoads(), loadsAtStart + 1);
}

TEST_F(Screens, TheGarageHasArrowsAndItsMainButton) {
    start("MainMenu");
    press("Canvas/MainMenu_Panel/Play_btn");
    const Image image = screen->shoot("garage");
    expectButtonAt(image, 50, 320, "previous bus");
    expectButtonAt(image, 1230, 320, "next bus");
    expectButtonAt(image, 500, 580, "buy or select");
    EXPECT_GT(count(image, 990, 30, 1250, 90, whitish), 50) << "the points, top right";
    // The region is 600 by 220, or 132000 pixels, so the bus must fill about 30% of it. White and
    // grey fail the test because their red does not exceed their green by 60.
    EXPECT_GT(count(image, 400, 240, 1000, 460, [](Rgb c) { return c.r > c.g + 60; }), 40000)
        << "the red bus on show in the middle";
}

TEST_F(Screens, LevelThreeStartsWithItsCountdownPauseAndInstructions) {
    start("GamePlay", 3);
    Image image = screen->shoot("level3_instructions");
    EXPECT_GT(count(image, 480, 14, 800, 98, whitish), 300) << "the countdown, top centre";
    expectButtonAt(image, 1190, 24, "pause");
    expectButtonAt(image, 510, 445, "continue on the instructions");
    // The band holds 1280 * 140 = 179200 pixels, and a twentieth of them, 8960, must be bluish.
    EXPECT_GT(count(image, 0, 100, 1280, 240, bluish), 1280 * 140 / 20) << "the sky shows";

    press("Levels/Level3/Instructions/Continue_btn");
    image = screen->shoot("level3_start");
    EXPECT_GT(count(image, 480, 14, 800, 98, whitish), 300) << "the countdown stays";
    const Rgb gas = pixel(image, 1180, 640);
    // The three channels together must stay under 300, an average of 100 each. The button blue
    // adds up to 28 + 108 + 220 = 356, so a plain button here would fail.
    EXPECT_LT(gas.r + gas.g + gas.b, 300) << "the dark gas pedal, bottom right: " << text(gas);
    const Rgb left = pixel(image, 60, 600);
    EXPECT_LT(left.r + left.g + left.b, 300) << "the steering pad, bottom left: " << text(left);
    EXPECT_GT(count(image, 530, 604, 750, 662, whitish), 100) << "the speed, bottom centre";
}

TEST_F(Screens, TheCompleteScreenOffersNextOnceTheFullScreenAdIsClosed) {
    start("GamePlay", 3);
    // Ends the level directly instead of driving it. The instance belongs to the driving scene, so
    // start() has to come first.
    GP_UIManager::_Instance->CompleteFun();
    screen->frames(2);
    ASSERT_TRUE(game->engine().ads().interstitialShowing());
    Image image = screen->shoot("complete_ad");
    // This point lies above the band searched for the word below, so it reads the placeholder's
    // background and not a letter.
    const Rgb ad = pixel(image, 640, 250);
    EXPECT_TRUE(whitish(ad) || near(ad, {236, 236, 226}, 20)) << "the placeholder: " << text(ad);
    EXPECT_GT(count(image, 460, 330, 820, 390, [](Rgb c) { return c.r < 110 && c.g < 110; }), 400)
        << "the word Advertisement";
    // A real click at a screen position, unlike press(), which names a widget by path. The ad must
    // be gone before the next picture, or it would cover the panel.
    click(*screen, 1000, 130);
    EXPECT_FALSE(game->engine().ads().interstitialShowing()) << "closed from its first frame";
    image = screen->shoot("complete");
    expectButtonAt(image, 510, 365, "next");
    EXPECT_GT(count(image, 330, 150, 950, 220, whitish), 300) << "the panel's title";
}

}  // namespace
}  // namespace busline::frontend::test

namespace busline::frontend::test {
namespace {

TEST_F(Screens, TheExitScreensYesEndsTheWindowsLoop) {
    start("MainMenu");
    press("Canvas/MainMenu_Panel/Exit_btn");
    EXPECT_TRUE(screen->window().frame(1.0f / 60.0f)) << "asked, not yet gone";
    // Goes to the input directly because the press() helper would run two frames itself and drop
    // the results of frame(), which this test is about.
    screen->window().input().press("Canvas/Exit_Panel/Yes_btn");
    // This frame takes in the press and its result is not checked. The quit must show in the
    // result of the frame after it.
    screen->window().frame(1.0f / 60.0f);
    EXPECT_FALSE(screen->window().frame(1.0f / 60.0f)) << "the game asked to quit";
}

}  // namespace
}  // namespace busline::frontend::test
