// What a person at the keys, the mouse or a controller can do on the game's
// screens: the highlight comes to a main button as it appears, a press goes
// to the button on top, a click of any length counts, the first-run
// questions answer by keys alone, and a result screen cannot be paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "WindowTestSupport.h"
#include "frontend/GameScreen.h"
#include "frontend/ScreenLayout.h"
#include "game/Game.h"
#include "level/GP_UIManager.h"
#include "platform/ui/TextLabel.h"
#include "progress/StoredKeys.h"

namespace busline::frontend::test {
namespace {

constexpr const char* kStart = "Canvas/Start_btn";
constexpr const char* kContinue = "Levels/Level3/Instructions/Continue_btn";

// Counts over all steps the tap has recorded since it began, not just the latest, so a second
// press of the same button at any earlier time makes this false.
bool pressedOnce(const Tap& tap, const std::string& path) {
    int n = 0;
    for (const StepInput& in : tap.seen)
        n += int(std::count(in.presses.begin(), in.presses.end(), path));
    return n == 1;
}

// All presses of all buttons so far. Taken before and after an action, the difference shows
// whether something else was pressed too.
int pressCount(const Tap& tap) {
    int n = 0;
    for (const StepInput& in : tap.seen) n += int(in.presses.size());
    return n;
}

// Both events are queued before a frame runs, so the key is down for less than a frame. The tests
// rely on the press having taken full effect after the two frames.
void tapKey(OffscreenWindow& screen, SDL_Keycode key) {
    pushKey(key, true);
    pushKey(key, false);
    screen.frames(2);
}

// Level 3 open with its instructions showing, driven by real key and mouse events. The game, the
// screen and the tap that records each step's presses come from the base.
struct LevelThreeByKeys : LevelThreeWindow {
    void SetUp() override {
        open();
        screen->frames(2);
    }
    const GameScreen& gameScreen() { return screen->window().screen(); }
    bool shown(const char* path) {
        const SceneObject* o = game->engine().scene()->find(path);
        return o && o->activeInHierarchy();
    }
};

TEST_F(LevelThreeByKeys, TheHighlightComesToContinueAndThenToStartAsTheyAppear) {
    EXPECT_EQ(gameScreen().highlighted(), kContinue) << "the instructions' one button";
    tapKey(*screen, SDLK_RETURN);
    ASSERT_TRUE(pressedOnce(*tap, kContinue));
    // The driver walks to the bus and boards; then Start is the button to press.
    for (int i = 0; i < 200 && !(shown(kStart) && !shown("Driver")); ++i) screen->frames(1, 0.1f);
    // The wait above ends after at most 200 frames of 0.1 s, 20 seconds of play. This check tells
    // a driver who never boarded from a highlight that went to the wrong button.
    ASSERT_TRUE(shown(kStart));
    // Gives the screen time to move the highlight, since Start may have become the button to press
    // in the very last frame of the wait.
    screen->frames(2);
    EXPECT_EQ(gameScreen().highlighted(), kStart);
    tapKey(*screen, SDLK_RETURN);
    EXPECT_TRUE(pressedOnce(*tap, kStart)) << "Enter pressed Start without a Tab";
}

TEST_F(LevelThreeByKeys, AClickOnAButtonGoesToTheOneOnTop) {
    // The lower half of Continue, where other widgets lie under it.
    const ScreenLayout layout{1280, 720};
    PixelRect r;
    for (const WidgetView& w : screen->window().view().widgets)
        if (w.path == kContinue) r = layout.place(w);
    // The rectangle keeps its default when Continue is not among the widgets, and this stops the
    // test before it clicks at a meaningless place.
    ASSERT_GT(r.width, 0.0f);
    // 85 % of the way down the button, in the part that overlaps other buttons. The middle might
    // have nothing beneath it.
    const int x = int(r.x + r.width * 0.5f), y = int(r.y + r.height * 0.85f);
    int under = 0;
    for (const WidgetView& w : screen->window().view().widgets)
        if (w.kind == WidgetKind::Button && w.path != kContinue &&
            layout.place(w).contains(float(x), float(y)))
            ++under;
    // Without a button underneath, the click would prove nothing about which one is on top, so the
    // test insists on at least one.
    ASSERT_GT(under, 0) << "a button lies under the lower half of Continue";
    const int before = pressCount(*tap);
    click(*screen, x, y);
    EXPECT_TRUE(pressedOnce(*tap, kContinue)) << under << " buttons lie under it";
    // The tap sees every press, so exactly one more means that the click did not also reach a
    // button below.
    EXPECT_EQ(pressCount(*tap), before + 1) << "and nothing else was pressed";
}

TEST_F(LevelThreeByKeys, EscapeOnTheCompleteScreenOpensNothing) {
    // Ends the level directly instead of driving it.
    GP_UIManager::_Instance->CompleteFun();
    screen->frames(2);
    // Closes an ad that may have come up with the result, so that Escape reaches the Complete
    // screen and is not spent on the ad.
    game->engine().ads().closeInterstitial();
    screen->frames(2);
    ASSERT_TRUE(shown("Canvas/Complete_Panel"));
    tapKey(*screen, SDLK_ESCAPE);
    screen->frames(2);
    EXPECT_FALSE(shown("Canvas/Pause_Panel")) << "no pause over the result";
    EXPECT_TRUE(shown("Canvas/Complete_Panel"));
}

TEST_F(LevelThreeByKeys, EscapeWhileDrivingStillPauses) {
    // Enter presses Continue first. The instructions have to be gone before Escape can act on the
    // driving screen.
    tapKey(*screen, SDLK_RETURN);
    tapKey(*screen, SDLK_ESCAPE);
    EXPECT_TRUE(shown("Canvas/Pause_Panel"));
}

// The main menu with nothing stored, so the first-run question is open and the keyboard answer has
// the highlight.
struct FirstRunByKeys : ::testing::Test {
    std::unique_ptr<Game> game;
    std::unique_ptr<OffscreenWindow> screen;
    void SetUp() override {
        GameOptions options;
        options.content = BUSLINE_CONTENT;
        options.startScene = "MainMenu";
        game = std::make_unique<Game>(std::move(options));
        screen = std::make_unique<OffscreenWindow>(game->engine());
        game->setInput(&screen->window().input());
        game->start();
        screen->frames(2);
    }
    // Gives 0 until Done has been pressed, because an answer is kept in the store only then.
    int playWith() { return game->engine().store().get("window_play_with"); }
};

TEST_F(FirstRunByKeys, TheQuestionsAnswerByTheKeyboardAlone) {
    tapKey(*screen, SDLK_RETURN);  // Keyboard, highlighted first; then Done takes the highlight
    EXPECT_EQ(playWith(), 0) << "not yet kept";
    // The first Enter chose Keyboard and moved the highlight to Done, so the same key now presses
    // Done.
    tapKey(*screen, SDLK_RETURN);
    EXPECT_EQ(playWith(), int(PlayWith::Keyboard));
}

TEST_F(FirstRunByKeys, TheQuestionsAnswerByAControllerAlone) {
    WindowInput& input = screen->window().input();
    // The controller has to be announced before its buttons count, and the button events carry the
    // same id, 7.
    input.handle(PadEvent{PadEvent::Kind::Added, 7});
    // Down and up arrive together, before a frame runs, so each call is one short press.
    auto pad = [&](PadButton b) {
        input.handle(PadEvent{PadEvent::Kind::ButtonDown, 7, b});
        input.handle(PadEvent{PadEvent::Kind::ButtonUp, 7, b});
        screen->frames(2);
    };
    pad(PadButton::Back);  // Keyboard -> Game controller
    pad(PadButton::A);
    // The first A picked the answer and moved the highlight to Done, just as Enter does for the
    // keyboard.
    pad(PadButton::A);  // Done
    EXPECT_EQ(playWith(), int(PlayWith::Controller));
}

TEST_F(FirstRunByKeys, AClickShorterThanAFrameOnDoneIsTaken) {
    click(*screen, kKeyboardX, kKeyboardY);  // Keyboard
    // Pushed by hand so that the move, the press and the release all wait in the queue for the
    // same frame. The button must take the press even though it is up again by the time it is
    // drawn.
    pushMouse(SDL_MOUSEMOTION, kDoneX, kDoneY);
    pushMouse(SDL_MOUSEBUTTONDOWN, kDoneX, kDoneY);
    pushMouse(SDL_MOUSEBUTTONUP, kDoneX, kDoneY);  // down and up before the next frame
    screen->frames(3);
    EXPECT_EQ(playWith(), int(PlayWith::Keyboard)) << "Done took the short click";
}

// What the screen tells a host of its buttons is where a press reaches
// them: the instructions' Continue alone while that dialog shows (not the
// pause button under it), and a click at its place presses it; under the
// full-screen ad, only the ad's close, and a click there closes it.
TEST_F(LevelThreeByKeys, TheLiveButtonsAreWhereAPressReachesThem) {
    // Looks the button up afresh at each call, as the list of live buttons changes with the dialog
    // and the ad. No value means that a press cannot reach it now.
    auto placeOf = [&](const std::string& path) -> std::optional<PixelRect> {
        for (const LiveButton& b : gameScreen().liveButtons())
            if (b.path == path) return b.rect;
        return std::nullopt;
    };
    const std::optional<PixelRect> proceed = placeOf(kContinue);
    ASSERT_TRUE(proceed) << "Continue is live on the instructions";
    EXPECT_FALSE(placeOf("Canvas/Pause_btn")) << "the pause button lies under the dialog";
    click(*screen, int(proceed->x + proceed->width / 2), int(proceed->y + proceed->height / 2));
    EXPECT_TRUE(pressedOnce(*tap, kContinue));

    game->engine().ads().showInterstitial();
    screen->frames(2);
    // One entry in all: the ad covers the whole screen, so neither the game's buttons nor the
    // driving controls may be reported.
    ASSERT_EQ(gameScreen().liveButtons().size(), 1u);
    // A copy, since the click below closes the ad and changes the list.
    const LiveButton close = gameScreen().liveButtons().front();
    EXPECT_EQ(close.path, kCloseAdButton);
    click(*screen, int(close.rect.x + close.rect.width / 2), int(close.rect.y + close.rect.height / 2));
    EXPECT_FALSE(game->engine().ads().interstitialShowing()) << "a click on its place closed the ad";
    screen->frames(2);
    EXPECT_TRUE(placeOf("Canvas/Pause_btn")) << "the driving screen's buttons are live again";
}

// ------------------------------------------------------------ the ad service

TEST_F(LevelThreeByKeys, TheCountdownWaitsUnderAFullScreenAd) {
    tapKey(*screen, SDLK_RETURN);
    auto timer = [&] {
        return game->engine().scene()->find("Canvas/Timer")->get<TextLabel>()->text;
    };
    // 70 frames of 1/30 s are about 2.3 seconds, enough for the countdown to have moved on from
    // its start.
    screen->frames(70, 1.0f / 30.0f);
    const std::string running = timer();
    game->engine().ads().showInterstitial();
    ASSERT_TRUE(game->engine().ads().coversGame());
    const double covered = game->engine().clock().time();
    screen->frames(150, 1.0f / 30.0f);  // five seconds under the ad
    EXPECT_EQ(timer(), running);
    // Equal to the last bit, not merely close: under the ad the game's clock does not advance at
    // all. The timer's text alone could hide a fraction of a second.
    EXPECT_EQ(game->engine().clock().time(), covered);
    tapKey(*screen, SDLK_RETURN);  // Enter closes it
    EXPECT_FALSE(game->engine().ads().interstitialShowing());
    // More than two seconds again, so the shown text must change if the countdown is running.
    screen->frames(70, 1.0f / 30.0f);
    EXPECT_NE(timer(), running) << "it runs again once the ad is closed";
    // Asks for a second ad some 2.3 game seconds after the first was closed, well inside the 90 s
    // in which another is refused. The refusal is quiet: the call simply shows nothing.
    game->engine().ads().showInterstitial();
    EXPECT_FALSE(game->engine().ads().interstitialShowing())
        << "a second within 90 s shows nothing";
}

// Gathers the rectangles of the driving controls and of the view's buttons, then tests each banner
// against each of them. Two rectangles overlap when they do so both across and down. The
// comparisons are strict, so a banner that ends at x = 100 beside a button that starts at 100 is
// clear. With no banners on screen there is nothing to compare and the check passes.
void expectBannersClear(const GameScreen& gameScreen, const FrameView& view, const char* where) {
    const ScreenLayout layout{1280, 720};
    std::vector<PixelRect> keep = gameScreen.controlRects();
    for (const WidgetView& w : view.widgets)
        if (w.kind == WidgetKind::Button) keep.push_back(layout.place(w));
    for (const PixelRect& b : gameScreen.bannerRects())
        for (const PixelRect& k : keep)
            EXPECT_FALSE(b.x < k.x + k.width && k.x < b.x + b.width && b.y < k.y + k.height &&
                         k.y < b.y + b.height)
                << where << ": a banner at " << b.x << ", " << b.y << " covers " << k.x << ", "
                << k.y;
}

TEST_F(LevelThreeByKeys, BannersNeverCoverAControlOrAButton) {
    tapKey(*screen, SDLK_RETURN);
    screen->frames(3);
    expectBannersClear(gameScreen(), screen->window().view(), "driving");
    tapKey(*screen, SDLK_ESCAPE);
    ASSERT_TRUE(shown("Canvas/Pause_Panel"));
    // An ad may have come up with the pause. It is closed so that the pause screen itself, with
    // its banners, is what gets checked.
    game->engine().ads().closeInterstitial();
    screen->frames(2);
    // Keeps the next check from passing merely because no banner was there.
    EXPECT_FALSE(gameScreen().bannerRects().empty()) << "the pause screen's banners show";
    expectBannersClear(gameScreen(), screen->window().view(), "paused");
    // Loads the level again to leave the pause behind. The frames that follow let the new scene
    // start before its UI manager is used.
    game->engine().loadScene("GamePlay");
    screen->frames(3);
    GP_UIManager::_Instance->CompleteFun();
    game->engine().ads().closeInterstitial();
    screen->frames(3);
    expectBannersClear(gameScreen(), screen->window().view(), "complete");
}

}  // namespace
}  // namespace busline::frontend::test
