// The game's screens as a phone player meets them, in an off-screen window:
// the nitrous control drawn once, a held button sinking under the finger,
// the highlight's ring only for a player at the keys, the window's Settings
// button reached by Tab, the tier a probe may choose only until the player
// does, Calibrate on the pause screen in tilt mode, and a phone's screen
// with its notch where every button and control stays in the safe area,
// mirrored for a left-handed player.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "WindowTestSupport.h"
#include "frontend/GameScreen.h"
#include "frontend/TiltReading.h"
#include "game/Game.h"
#include "progress/StoredKeys.h"

namespace busline::frontend::test {
namespace {

constexpr const char* kContinue = "Levels/Level3/Instructions/Continue_btn";
constexpr const char* kNitro = "Canvas/Nos_btn";
// Ids of the window's own buttons, not paths in the scene. The tests find them through
// highlighted() and target(), not widget().
constexpr const char* kSettings = "##window/Settings";
constexpr const char* kCalibrate = "##window/Calibrate";

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// A plain sum from 0 to 765, good enough for comparing two shots of the same pixel.
int brightness(Rgb c) {
    return c.r + c.g + c.b;
}

// The window on the game's own content, in `scene` at `level`.
struct Played {
    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and the window is built on this game's engine.
    std::unique_ptr<Game> game;
    std::unique_ptr<OffscreenWindow> screen;
    Played(const char* scene, int level, int width = 1280, int height = 720,
           bool leftHanded = false) {
        GameOptions options;
        options.content = BUSLINE_CONTENT;
        options.startScene = scene;
        // The level and the window's settings have to be in the store before the options are moved
        // into the game below.
        options.store.set(keys::kLevel, level);
        options.store.set("window_play_with", int(PlayWith::Mouse));
        options.store.set("window_left_handed", leftHanded ? 1 : 0);
        game = std::make_unique<Game>(std::move(options));
        screen = std::make_unique<OffscreenWindow>(game->engine(), width, height);
        // The input is connected before start(), so the game has the window's input from its first
        // step.
        game->setInput(&screen->window().input());
        game->start();
        // Two frames fill the view, so a test can ask for widgets as soon as this is built.
        screen->frames(2);
    }
    GameScreen& gameScreen() { return screen->window().screen(); }
    WindowInput& input() { return screen->window().input(); }
    // Null when the scene does not show the path, which tests also use to see that a panel has
    // gone. The pointer leads into the window's current view, so look it up again after running
    // frames instead of keeping it.
    const WidgetView* widget(const std::string& path) const {
        for (const WidgetView& w : screen->window().view().widgets)
            if (w.path == path) return &w;
        return nullptr;
    }
    // An id that is not on the screen gives a default rectangle, so callers that need the button
    // first assert a width above zero.
    PixelRect target(const std::string& id) {
        for (const auto& [path, rect] : gameScreen().touchTargets())
            if (path == id) return rect;
        return {};
    }
    // Presses the main buttons as they come (Continue, Start, the seat
    // belt) until the driving controls stand on the screen.
    bool driveOff() {
        // The limit of 400 frames makes a start that never comes return false, and the caller's
        // assertion then ends the test instead of letting it hang.
        for (int i = 0; i < 400; ++i) {
            // Checked before pressing, so a call made while already driving presses nothing. Three
            // is the fewest controls the layout tests accept for a steering mode.
            if (gameScreen().controlRects().size() >= 3) return true;
            const std::string main = gameScreen().highlighted();
            // The highlight may be empty or name something that is not a scene widget; only a
            // widget in the current view is pressed.
            if (!main.empty() && widget(main)) input().press(main);
            screen->frames(1, 0.05f);
        }
        return false;
    }
    // Press and release are both queued before a frame runs. The two frames afterwards let the
    // screen act on the key before the caller looks.
    void tapKey(SDL_Keycode key) {
        pushKey(key, true);
        pushKey(key, false);
        screen->frames(2);
    }
};

TEST(PhoneScreen, TheNitroControlIsDrawnOnceAsAControl) {
    Played p("GamePlay", 22);
    ASSERT_TRUE(p.driveOff());
    ASSERT_NE(p.widget(kNitro), nullptr) << "level 22 has nitrous";
    const std::vector<std::string>& drawn = p.gameScreen().drawnWidgets();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), kNitro), 0)
        << "the scene's own label is not drawn under the control";
    // The window has its default size and no Display set, so this layout places the widget as the
    // window does.
    const PixelRect nitro = ScreenLayout(1280, 720).place(*p.widget(kNitro));
    const std::vector<PixelRect> controls = p.gameScreen().controlRects();
    EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [&](const PixelRect& r) {
        return r.x == nitro.x && r.y == nitro.y && r.width == nitro.width;
    })) << "the control stands where the scene shows it";
}

TEST(PhoneScreen, AButtonHeldDownSinksUntilItIsLetGo) {
    Played p("GamePlay", 3);
    const WidgetView* w = p.widget(kContinue);
    ASSERT_NE(w, nullptr);
    const PixelRect r = ScreenLayout(1280, 720).place(*w);
    // Inside the face, clear of the label and of the edge.
    const int x = int(r.x + r.width * 0.12f), y = int(r.y + r.height * 0.5f);
    // The finger goes down in the middle of the button, while the colour is sampled at 12% of its
    // width, where the label cannot disturb it.
    const int cx = int(r.x + r.width * 0.5f);
    const Rgb plain = pixel(p.screen->shoot("button_plain"), x, y);
    p.input().handle(PointerEvent{1, PointerPhase::Down, float(cx), float(y)});
    p.screen->frames(1);
    const Rgb held = pixel(p.screen->shoot("button_held"), x, y);
    // The held face must have less than 60% of the plain brightness: a plain 600 needs a held
    // value below 360. Multiplying both sides keeps it in integers.
    EXPECT_LT(brightness(held) * 10, brightness(plain) * 6)
        << "held " << text(held) << " against " << text(plain);
    p.input().handle(PointerEvent{1, PointerPhase::Up, float(cx), float(y)});
    // The press happens on release, so the button disappears only after these frames.
    p.screen->frames(2);
    EXPECT_EQ(p.widget(kContinue), nullptr) << "let go, it was pressed";
}

// The ring's yellow a few pixels outside the highlighted button's left edge.
int ringPixels(const Image& image, const PixelRect& r) {
    // A strip six pixels wide beside the middle 40% of the height. For a button at (200, 300) and
    // 100 high it covers x from 194 to 200 and y from 330 to 370, away from the corners.
    return count(image, int(r.x) - 6, int(r.y + r.height * 0.3f), int(r.x),
                 int(r.y + r.height * 0.7f), [](Rgb c) {
                     return near(c, {255, 208, 64}, 40);
                 });
}

TEST(PhoneScreen, TheHighlightsRingShowsOnlyToAPlayerAtTheKeys) {
    Played p("GamePlay", 3);
    ASSERT_TRUE(p.driveOff());
    // The moving mouse becomes the last device used, whatever driveOff() left behind.
    pushMouse(SDL_MOUSEMOTION, 640, 400);
    p.screen->frames(2);
    const std::string highlighted = p.gameScreen().highlighted();
    ASSERT_NE(p.widget(highlighted), nullptr) << highlighted;
    ASSERT_FALSE(p.widget(highlighted)->pulsing) << "its own pulse would be a ring too";
    const PixelRect r = ScreenLayout(1280, 720).place(*p.widget(highlighted));
    EXPECT_EQ(ringPixels(p.screen->shoot("ring_by_mouse"), r), 0)
        << highlighted << " is marked for a player at the mouse";
    // Shift moves nothing on the screen but is a key: the ring shows.
    pushKey(SDLK_LSHIFT, true);
    p.screen->frames(1);
    pushKey(SDLK_LSHIFT, false);
    // The highlight must not have moved, or the rectangle measured earlier would belong to another
    // button.
    EXPECT_EQ(p.gameScreen().highlighted(), highlighted);
    EXPECT_GT(ringPixels(p.screen->shoot("ring_by_keys"), r), 10) << highlighted;
}

TEST(PhoneScreen, TabReachesTheSettingsButtonAndEnterOpensIt) {
    Played p("MainMenu", 0);
    ASSERT_FALSE(p.gameScreen().settingsOpen());
    // Stops as soon as Settings is highlighted. After 40 Tabs it gives up, and the assertion that
    // follows tells the two endings apart.
    for (int i = 0; i < 40 && p.gameScreen().highlighted() != kSettings; ++i) p.tapKey(SDLK_TAB);
    ASSERT_EQ(p.gameScreen().highlighted(), kSettings);
    p.tapKey(SDLK_RETURN);
    EXPECT_TRUE(p.gameScreen().settingsOpen());
}

TEST(PhoneScreen, AProbeChoosesTheTierOnlyUntilThePlayerDoes) {
    Played p("MainMenu", 0);
    SettingsStore& store = p.game->engine().store();
    EXPECT_FALSE(p.gameScreen().qualityChosen());
    EXPECT_EQ(p.gameScreen().quality(), "unset");
    p.gameScreen().suggestQuality(true);
    // The tier in use and the tier chosen are separate: a suggestion changes highQuality() but
    // leaves quality() at "unset".
    EXPECT_TRUE(p.gameScreen().highQuality());
    EXPECT_EQ(p.gameScreen().quality(), "unset") << "a probe's choice is not the player's";
    // The player opens the settings, changes the view's distance, closes them:
    // the probe's choice is not taken for theirs.
    p.gameScreen().calibrateTilt();  // no sensor: nothing to keep
    for (int i = 0; i < 40 && p.gameScreen().highlighted() != kSettings; ++i) p.tapKey(SDLK_TAB);
    p.tapKey(SDLK_RETURN);
    ASSERT_TRUE(p.gameScreen().settingsOpen());
    p.tapKey(SDLK_RETURN);  // Done, highlighted as the dialog opens
    ASSERT_FALSE(p.gameScreen().settingsOpen());
    // Asks whether the key exists, not for its value, because a stored 0 is a real choice, the low
    // tier.
    EXPECT_FALSE(store.hasKey("window_quality"));
    EXPECT_FALSE(p.gameScreen().qualityChosen());
    // Now the player chooses: Tab from Done round to the tier, Enter, then Done.
    p.tapKey(SDLK_RETURN);
    // One Enter is enough here, as closing the dialog leaves the highlight on the Settings button.
    ASSERT_TRUE(p.gameScreen().settingsOpen());
    // Eight Tabs and then two more lead from Done back to Done, so the dialog has ten stops.
    // Adding or removing a row changes these counts.
    for (int i = 0; i < 8; ++i) p.tapKey(SDLK_TAB);  // Done -> ... -> High quality
    p.tapKey(SDLK_RETURN);
    for (int i = 0; i < 2; ++i) p.tapKey(SDLK_TAB);  // -> Calibrate -> Done
    p.tapKey(SDLK_RETURN);
    ASSERT_FALSE(p.gameScreen().settingsOpen());
    EXPECT_TRUE(p.gameScreen().qualityChosen());
    EXPECT_FALSE(p.gameScreen().highQuality()) << "the toggle turned the probed high to low";
    EXPECT_EQ(p.gameScreen().quality(), "low");
    EXPECT_EQ(store.get("window_quality"), 0);
    EXPECT_TRUE(store.hasKey("window_quality"));
    // The same suggestion that was accepted at the start must now have no effect.
    p.gameScreen().suggestQuality(true);
    EXPECT_FALSE(p.gameScreen().highQuality()) << "the player's choice stands";
}

TEST(PhoneScreen, CalibrateOnThePauseScreenMakesTheHeldLeanStraightAhead) {
    Played p("GamePlay", 3);
    ASSERT_TRUE(p.driveOff());
    p.game->engine().controls().setMode(int(SteeringMode::Tilt));
    // Held in landscape with the player's left raised 10 degrees.
    p.input().handle(OrientationEvent{10.0f, 0.0f, 90.0f});
    p.screen->frames(1);
    EXPECT_NEAR(p.input().drive().steer, leanSteer(10.0f), 1e-4f) << "before: that leans right";
    p.tapKey(SDLK_ESCAPE);
    ASSERT_NE(p.widget("Canvas/Pause_Panel"), nullptr);
    // Closes the interstitial before Calibrate is looked up and clicked.
    p.game->engine().ads().closeInterstitial();
    p.screen->frames(1);
    const PixelRect button = p.target(kCalibrate);
    ASSERT_GT(button.width, 0.0f) << "Calibrate stands on the pause screen in tilt mode";
    click(*p.screen, int(button.x + button.width / 2), int(button.y + button.height / 2));
    // 10 degrees in tenths is 100.
    EXPECT_EQ(p.game->engine().store().get("window_tilt_zero"), 100) << "kept, in tenths";
    p.input().press("Canvas/Pause_Panel/Resume_btn");
    p.screen->frames(3);
    ASSERT_FALSE(p.gameScreen().controlRects().empty()) << "driving again";
    // No new orientation is sent after resuming, so this is the same 10 degree reading that
    // steered right before, now measured against the kept zero.
    EXPECT_EQ(p.input().drive().steer, 0.0f) << "the held lean is straight ahead now";
    p.input().handle(OrientationEvent{30.0f, 0.0f, 90.0f});
    p.screen->frames(1);
    // The second argument is the zero, so a reading of 30 is judged against 10 and steers right
    // again.
    EXPECT_NEAR(p.input().drive().steer, leanSteer(30.0f, 10.0f), 1e-4f);
}

TEST(PhoneScreen, OnAPhoneEverythingTouchedStaysInTheSafeArea) {
    // 915 x 412 CSS pixels at 2.6, the notch's 80 device pixels on the left.
    const Display phone{2.6f, 80, 0, 0, 0};
    Played p("GamePlay", 22, 2379, 1071);
    p.gameScreen().setDisplay(phone);
    ASSERT_TRUE(p.driveOff());
    // One more frame, so that the targets and controls read below come from a complete pass with
    // driving under way.
    p.screen->frames(1);
    // Built apart from the window with the same size and Display, to give the expected safe area.
    const ScreenLayout layout(2379, 1071, phone);
    const PixelRect safe = layout.safeArea();
    auto inside = [&](const PixelRect& r) {
        return r.x >= safe.x && r.y >= safe.y && r.right() <= safe.right() &&
               r.bottom() <= safe.bottom();
    };
    const auto& targets = p.gameScreen().touchTargets();
    ASSERT_FALSE(targets.empty());
    for (size_t i = 0; i < targets.size(); ++i) {
        const auto& [id, r] = targets[i];
        EXPECT_TRUE(inside(r)) << id << " at " << r.x << ", " << r.y;
        // Each pair is tested once. Targets may meet at an edge, since only a shared area could
        // give one touch two meanings.
        for (size_t j = i + 1; j < targets.size(); ++j) {
            const PixelRect& o = targets[j].second;
            EXPECT_FALSE(r.x < o.right() && o.x < r.right() && r.y < o.bottom() && o.y < r.bottom())
                << id << " and " << targets[j].first << " share a touch";
        }
    }
    for (const PixelRect& r : p.gameScreen().controlRects()) {
        EXPECT_TRUE(inside(r)) << "a control at " << r.x << ", " << r.y;
        EXPECT_GE(std::min(r.width, r.height), 48 * 2.6f);
    }
    (void)p.screen->shoot("phone_level22");
}

TEST(PhoneScreen, NoSteeringControlLiesOverAButton) {
    Played p("GamePlay", 22);
    ASSERT_TRUE(p.driveOff());
    for (const SteeringMode mode : {SteeringMode::TouchButtons, SteeringMode::Tilt,
                                    SteeringMode::SteeringWheel, SteeringMode::Joystick}) {
        p.game->engine().controls().setMode(int(mode));
        // The rectangles belong to the last frame, so a change of mode needs one before they are
        // asked for.
        p.screen->frames(1);
        for (const auto& [id, target] : p.gameScreen().touchTargets())
            for (const PixelRect& c : p.gameScreen().controlRects())
                EXPECT_FALSE(overlap(target, c)) << "mode " << int(mode) << ": over " << id;
    }
}

TEST(PhoneScreen, ALeftHandedDrivingScreenIsMirroredAndNothingCoversAnother) {
    for (const bool leftHanded : {false, true}) {
        const char* hand = leftHanded ? "left-handed" : "right-handed";
        // A new game for each hand, because the setting goes in through the store when the game is
        // built.
        Played p("GamePlay", 22, 2379, 1071, leftHanded);
        p.gameScreen().setDisplay(Display{2.6f, 80, 0, 0, 0});
        ASSERT_TRUE(p.driveOff()) << hand;
        p.screen->frames(1);
        const std::vector<PixelRect> controls = p.gameScreen().controlRects();
        ASSERT_EQ(controls.size(), 5u) << "Left, Right, Brake, Gas, Nitro";
        // Relies on the order given in the message above, where Gas is fourth.
        const PixelRect& gas = controls[3];
        // Compares the side with the flag, so one line covers both hands: Gas's middle lies left
        // of 1189.5 exactly when the player is left-handed.
        EXPECT_EQ(gas.x + gas.width * 0.5f < 2379 * 0.5f, leftHanded) << hand << ": Gas's side";
        const PixelRect pause = p.target("Canvas/Pause_btn");
        ASSERT_GT(pause.width, 0.0f);
        EXPECT_EQ(pause.x < 2379 * 0.5f, leftHanded) << hand << ": the pause button's side";
        for (const auto& [id, target] : p.gameScreen().touchTargets())
            for (const PixelRect& c : controls)
                EXPECT_FALSE(overlap(target, c)) << hand << ": a control over " << id;
        const WidgetView* map = p.widget("Canvas/Map_GamePlay");
        ASSERT_NE(map, nullptr);
        const ScreenLayout layout(2379, 1071, Display{2.6f, 80, 0, 0, 0});
        PixelRect mapRect = layout.place(*map);
        // place() is not told the hand and gives the right-handed spot, so the map's rectangle is
        // mirrored here to match what a left-handed player sees.
        if (leftHanded) mapRect = layout.mirrored(mapRect);
        for (const PixelRect& b : p.gameScreen().bannerRects())
            EXPECT_FALSE(overlap(b, mapRect)) << hand << ": a banner over the minimap";
        (void)p.screen->shoot(std::string("phone_") + hand);
    }
}

}  // namespace
}  // namespace busline::frontend::test
