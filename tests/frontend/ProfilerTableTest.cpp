// F3 in the window: the profiler's table shows live at the top left, the
// engine is profiled only while it shows (or for the whole run when asked),
// and the key stays with the window: the game's input stream never sees it.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "frontend/ProfilerOverlay.h"
#include "frontend/WindowSettings.h"
#include "game/Game.h"
#include "progress/StoredKeys.h"

namespace busline::frontend::test {
namespace {

// The table's corner on a 1280 x 720 window, right of the minimap and left of
// the countdown, above the level's instruction panel.
constexpr int kLeft = 250, kTop = 20, kRight = 460, kBottom = 175;
constexpr int kSecondOfFrames = 60;

double meanBrightness(const Image& image) {
    double sum = 0.0;
    for (int y = kTop; y < kBottom; ++y)
        for (int x = kLeft; x < kRight; ++x) {
            const Rgb c = pixel(image, x, y);
            sum += c.r + c.g + c.b;
        }
    return sum / (3.0 * (kRight - kLeft) * (kBottom - kTop));
}

struct ProfilerTable : LevelThreeWindow {
    void SetUp() override {
        open();
        screen->frames(2);
        tap->seen.clear();
    }
    ProfilerOverlay& table() { return screen->window().profilerTable(); }
    void pressF3() {
        pushKey(SDLK_F3, true);
        pushKey(SDLK_F3, false);
    }
    bool streamHeardAnything() const {
        for (const StepInput& in : tap->seen)
            if (!in.keys.empty() || !in.presses.empty()) return true;
        return false;
    }
};

TEST_F(ProfilerTable, F3ShowsTheLiveTableAndTheGameHearsNoKey) {
    const Image before = screen->shoot("profiler-hidden");
    EXPECT_EQ(game->engine().profiler(), nullptr) << "nothing is measured while hidden";

    pressF3();
    screen->frames(kSecondOfFrames + 5);
    EXPECT_TRUE(table().shown());
    EXPECT_NE(game->engine().profiler(), nullptr);
    const Profile& p = table().table();
    EXPECT_GE(p.frames, kSecondOfFrames - 1) << "about a second of frames averaged";
    EXPECT_LE(p.frames, kSecondOfFrames + 5);
    EXPECT_EQ(p.phases.size(), size_t(kPhaseCount + 1));
    EXPECT_FALSE(p.scripts.empty());
    EXPECT_LE(p.p50, p.worst);
    // Frames run swap to swap, and the swap (where a software rasteriser
    // draws) is a row of its own, once a frame.
    const Profile::Row& swap = p.phases[size_t(Phase::Swap)];
    EXPECT_EQ(swap.name, "buffer swap");
    EXPECT_EQ(swap.calls, p.frames);
    EXPECT_GT(swap.seconds, 0.0);
    double engine = 0.0;
    for (size_t i = 0; i < size_t(Phase::Swap); ++i) engine += p.phases[i].seconds;
    EXPECT_GE(p.frameSeconds, engine + swap.seconds) << "each frame holds its phases and swap";
    const Image after = screen->shoot("profiler-shown");
    EXPECT_LT(meanBrightness(after), 0.8 * meanBrightness(before))
        << "the see-through panel darkens its corner";
    EXPECT_GT(count(after, kLeft, kTop, kRight, kBottom, whitish), 400) << "its text";

    ASSERT_FALSE(tap->seen.empty());
    EXPECT_FALSE(streamHeardAnything()) << "F3 is the window's own key";

    pressF3();
    screen->frames(2);
    EXPECT_FALSE(table().shown());
    EXPECT_EQ(game->engine().profiler(), nullptr) << "hidden again, the engine is not timed";
    EXPECT_FALSE(streamHeardAnything());
}

TEST_F(ProfilerTable, TheWholeRunIsKeptWhileTheTableShowsAndHides) {
    table().keepWholeRun();
    screen->frames(30);
    pressF3();
    screen->frames(kSecondOfFrames + 10);
    pressF3();
    screen->frames(20);
    EXPECT_FALSE(table().shown());
    EXPECT_NE(game->engine().profiler(), nullptr) << "kept attached for the run's table";
    const Profile whole = table().wholeRun();
    EXPECT_EQ(whole.frames, 30 + kSecondOfFrames + 10 + 20);
    EXPECT_FALSE(whole.scripts.empty());
    EXPECT_NE(Profile::table(whole).find("late update"), std::string::npos);
}

TEST(WindowKeys, F3AndF12StayWithTheWindow) {
    WindowInput input;
    for (Key key : {Key::F3, Key::F12}) {
        input.handle(KeyEvent{key, true, false});
        EXPECT_FALSE(input.anyPress()) << "the title card is not skipped by key " << int(key);
    }
    EXPECT_TRUE(input.takeProfilerKey());
    EXPECT_TRUE(input.takeScreenshot());
}

}  // namespace
}  // namespace busline::frontend::test
