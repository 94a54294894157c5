// The narrator tells a run from the engine's state: scene loads with their
// start-up, store entries, ads, debug-log lines and the countdown.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "GameTestSupport.h"
#include "app/Narrator.h"
#include "platform/ui/TextLabel.h"

namespace busline::test {
namespace {

// The narrator is declared last and so destroyed first, while the engine it was built on and the
// stream it prints to still exist.
struct Narrating : ::testing::Test {
    HeadlessRunner run{registerGameTestScripts};
    std::ostringstream out;
    std::unique_ptr<app::Narrator> narrator;

    void SetUp() override {
        run.setFrameTime(0.1f);
        // Stored before the narrator exists, so this entry counts as already known and is not
        // told.
        run.store().set("Points", 100);
        narrator = std::make_unique<app::Narrator>(run.engine(), &out, "Canvas/Timer");
        // Makes five objects: Screens with its two children, and Canvas with Timer. The order of
        // the children matters, as SwapOnStart hides child 0 and shows child 1.
        loadWatched(run, *narrator, "Level", [](Scene& s) {
            SceneObject& screens = s.createObject("Screens");
            screens.add<SwapOnStart>();
            screens.createChild("Start_btn");
            screens.createChild("Complete_Panel").setActive(false);
            s.createObject("Canvas").createChild("Timer").add<TextLabel>().text = "0 4 : 0 0";
        });
    }
    // Everything told so far, after the last gathered second is printed.
    std::string told() {
        // Runs again on each call, so the tests rely on a repeated finish() printing nothing
        // twice.
        narrator->finish();
        return out.str();
    }
    // True for exactly one occurrence: the second search starts one character after the first hit
    // and must find nothing.
    bool saidOnce(const std::string& text) {
        const std::string all = told();
        const size_t at = all.find(text);
        return at != std::string::npos && all.find(text, at + 1) == std::string::npos;
    }
};

TEST_F(Narrating, ASceneLoadIsToldWithWhatItsStartUpChanged) {
    EXPECT_TRUE(saidOnce("Level     scene loaded (5 objects)"));
    EXPECT_TRUE(saidOnce("hidden (Screens/Start_btn)"));
    EXPECT_TRUE(saidOnce("shown (Screens/Complete_Panel)"));
}

TEST_F(Narrating, StoredEntriesAreToldWhenTheyChangeNotBefore) {
    run.store().set("level", 3);
    run.store().set("Points", 500);
    narrator->poll();
    // Writing the value it already has is no change, so the second poll must not tell Points
    // again.
    run.store().set("Points", 500);
    narrator->poll();
    EXPECT_TRUE(saidOnce("stored Points = 500, level = 3"));
    EXPECT_EQ(told().find("Points = 100"), std::string::npos) << "entries from before are known";
}

TEST_F(Narrating, AdCallsAndLogLinesAreToldAsTheyCome) {
    run.engine().ads().hideAllBanners();
    run.engine().ads().showInterstitial();
    // The same line in three successive frames is gathered into one entry with a count.
    for (int i = 0; i < 3; ++i) {
        run.log().write("0");
        run.frames(1);
        narrator->poll();
    }
    EXPECT_TRUE(saidOnce("ads: hideAll, interstitial"));
    EXPECT_TRUE(saidOnce("log \"0\" (x3)"));
}

TEST_F(Narrating, TheCountdownLabelIsToldByItsOwnRules) {
    auto& timer = run.component<TextLabel>("Canvas/Timer");
    timer.text = "0 3 : 5 9";
    run.frames(1);
    narrator->poll();
    timer.text = "0 3 : 5 8";
    // Twenty frames of 0.1 s hold the label for about 2 s, past the 1.5 s after which a countdown
    // counts as stopped.
    for (int i = 0; i < 20; ++i) {
        run.frames(1);
        narrator->poll();
    }
    const std::string all = told();
    EXPECT_EQ(all.find("reads \"0 3"), std::string::npos) << "not told as a plain label";
    EXPECT_TRUE(saidOnce("countdown 0 4 : 0 0"));
    EXPECT_TRUE(saidOnce("countdown stopped at 0 3 : 5 8"));
}

TEST_F(Narrating, PlayerLinesAreToldAtTheirTime) {
    run.frames(10);
    narrator->poll();
    narrator->note("press Play");
    // The time is the loading frame plus ten more, 11 x 0.1 s = 1.1 s.
    EXPECT_TRUE(saidOnce("    1.1 s  Level     > press Play"));
}

}  // namespace
}  // namespace busline::test
