// The garage as a player browses it: every step of the arrows puts the next
// bus on the turning stand in front of the camera, its name and its price
// (or "owned") under it, and going back shows the earlier one again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "WindowTestSupport.h"
#include "frontend/WindowSettings.h"
#include "game/Game.h"
#include "platform/ui/TextLabel.h"
#include "progress/StoredKeys.h"

namespace busline::frontend::test {
namespace {

// Where the bus stands on the screen: the middle of the picture.
constexpr int kX0 = 300, kY0 = 200, kX1 = 980, kY1 = 480;

// Every test begins in the garage with a new game, as SetUp presses Play on the menu. No ownership
// or chosen bus is stored beforehand, so the tests see the state of a first visit.
struct Garage : ::testing::Test {
    std::unique_ptr<Game> game;
    std::unique_ptr<OffscreenWindow> screen;

    void SetUp() override {
        GameOptions options;
        options.content = BUSLINE_CONTENT;
        options.startScene = "MainMenu";
        options.store.set("window_play_with", int(PlayWith::Mouse));
        game = std::make_unique<Game>(std::move(options));
        ASSERT_TRUE(game->problems().empty()) << game->problems().front();
        screen = std::make_unique<OffscreenWindow>(game->engine());
        game->setInput(&screen->window().input());
        game->start();
        press("Canvas/MainMenu_Panel/Play_btn");
    }
    void press(const std::string& path) {
        screen->window().input().press(path);
        screen->frames(2);
        ASSERT_TRUE(game->engine().contentErrors().empty()) << game->engine().contentErrors()[0];
    }
    // The path must name an object in the current scene, because the result of find() is
    // dereferenced at once.
    SceneObject& object(const std::string& path) { return *game->engine().scene()->find(path); }
    std::string priceLine() {
        return object("Canvas/BusSelection_Panel/Price_Text").get<TextLabel>()->text;
    }
    // Pixels of the stand's region that differ clearly between two pictures.
    static int changed(const Image& a, const Image& b) {
        int n = 0;
        for (int y = kY0; y < kY1; ++y)
            for (int x = kX0; x < kX1; ++x) {
                const Rgb p = pixel(a, x, y), q = pixel(b, x, y);
                // Adds up the differences of the three channels: 25 + 20 + 15 = 60 does not count,
                // 61 does. Small changes of shade are left out this way.
                n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60 ? 1 : 0;
            }
        return n;
    }
};

TEST_F(Garage, EveryBrowseStepShowsTheNextBusOnTheStand) {
    // Hiding the bus gives a picture of the bare stand, the reference that every later step is
    // compared with. It is shown again before the steps begin.
    object("Garage/Bus0").setActive(false);
    const Image empty = screen->shoot("garage_empty_stand");
    object("Garage/Bus0").setActive(true);
    screen->frames(1);
    struct Step {
        const char* button;
        int bus;
        const char* name;
    };
    // The first step has no button and checks the garage as it opens. Four Next presses then run
    // past bus 3 back to 0, and the first Prev wraps the other way, from 0 to 3.
    const Step steps[] = {{nullptr, 0, "City bus"},     {"Next_btn", 1, "Short bus"},
                          {"Next_btn", 2, "Long bus"},   {"Next_btn", 3, "Coach"},
                          {"Next_btn", 0, "City bus"},   {"Prev_btn", 3, "Coach"},
                          {"Prev_btn", 2, "Long bus"},   {"Prev_btn", 1, "Short bus"}};
    int n = 0;
    for (const Step& step : steps) {
        if (step.button) press(std::string("Canvas/BusSelection_Panel/") + step.button);
        const std::string bus = "Garage/Bus" + std::to_string(step.bus);
        ASSERT_TRUE(object(bus).activeInHierarchy()) << "step " << n << ": " << bus << " on show";
        // The counter moves on here, so the message below uses n - 1 to name the same step as the
        // picture.
        const Image image = screen->shoot("garage_step" + std::to_string(n++));
        // The region is 680 by 280, or 190400 pixels, and an eighth of it, 23800, must differ from
        // the empty stand. Which bus is showing is settled by the active check above, not by this
        // count.
        EXPECT_GT(changed(empty, image), (kX1 - kX0) * (kY1 - kY0) / 8)
            << "step " << n - 1 << ": " << bus << " shows on the stand";
        // With a start position of 0, rfind can match only at the beginning, so this asks whether
        // the line starts with the name, whatever price or "owned" follows.
        EXPECT_EQ(priceLine().rfind(step.name, 0), 0u) << priceLine();
    }
}

TEST_F(Garage, TheFirstBusIsOwnedAndTheOthersShowTheirPrice) {
    EXPECT_EQ(priceLine(), "City bus   owned");
    press("Canvas/BusSelection_Panel/Next_btn");
    EXPECT_EQ(priceLine(), "Short bus   Price 1000$");
}

TEST_F(Garage, EnterPressesSelectNotTheArrow) {
    // Enter acts on the highlighted widget, so the highlight is checked before the key is sent.
    EXPECT_EQ(screen->window().screen().highlighted(), "Canvas/BusSelection_Panel/Select_btn");
    pushKey(SDLK_RETURN, true);
    pushKey(SDLK_RETURN, false);
    screen->frames(2);
    EXPECT_TRUE(object("Canvas/ModeSelection_Panel").activeInHierarchy())
        << "the bus on the stand is chosen: on to the modes";
    // Had Enter gone to the Next arrow, the line would now begin with "Short bus".
    EXPECT_TRUE(priceLine().rfind("City bus", 0) == 0) << "not the next bus: " << priceLine();
}

}  // namespace
}  // namespace busline::frontend::test
