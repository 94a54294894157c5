// The small scripts menu objects carry: banner placement while a panel is
// shown, the global audio pause, and the loading bar.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness/HeadlessRunner.h"
#include "menu/BannerAds.h"
#include "menu/LoadingBar.h"
#include "menu/MenuScripts.h"
#include "menu/SoundController.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace busline::test {
namespace {

// Runs the small scripts of the menu in tiny scenes built for each test, without the real menu.
// Most tests switch a panel on or off, or run frames, and then read the state the scripts share
// through the engine: the advertising service's banners and call list, and the single audio pause.
// The loading bar tests use a fixture derived from this one that adds a slider and a label.
struct Glue : ::testing::Test {
    HeadlessRunner run{registerMenuScripts};
    AdService& ads() { return run.engine().ads(); }
};

// ------------------------------------------------------------ BannerAds

TEST_F(Glue, ShowingAnAdPanelClearsOtherBannersThenShowsItsOwn) {
    run.loadScene("S", [](Scene& s) {
        SceneObject& panel = s.createObject("Pause_Panel");
        panel.add<BannerAds>();
        panel.setActive(false);
    });
    // Puts up two banners the panel doesn't use, then empties the call list so that it records
    // just what opening the panel does.
    ads().showBanner(BannerPosition::BottomRight);
    ads().showBanner(BannerPosition::Top);
    ads().clearCalls();
    run.object("Pause_Panel").setActive(true);
    // Hiding has to come first, since doing it later would take down the panel's own banners too.
    // The full-screen request comes last.
    const std::vector<std::string> expected = {"hideAll", "show TopLeft", "show TopRight",
                                               "show RectangleBottomLeft", "interstitial"};
    EXPECT_EQ(ads().calls(), expected);
    EXPECT_FALSE(ads().showing(BannerPosition::BottomRight));
    EXPECT_FALSE(ads().showing(BannerPosition::Top));
    EXPECT_TRUE(ads().showing(BannerPosition::RectangleBottomLeft));
}

TEST_F(Glue, HidingTheAdPanelLeavesNoBanner) {
    run.loadScene("S", [](Scene& s) { s.createObject("Panel").add<BannerAds>(); });
    // Adds a banner that this panel didn't put up itself; hiding the panel must clear that one as
    // well.
    ads().showBanner(BannerPosition::BottomLeft);
    run.object("Panel").setActive(false);
    for (int p = 0; p < kBannerPositions; ++p)
        EXPECT_FALSE(ads().showing(BannerPosition(p))) << bannerName(BannerPosition(p));
    EXPECT_EQ(ads().calls().back(), "hideAll");
}

TEST_F(Glue, EveryOpeningOfTheAdPanelAsksForTheFullScreenAd) {
    run.loadScene("S", [](Scene& s) { s.createObject("Panel").add<BannerAds>(); });
    EXPECT_EQ(ads().interstitialCount(), 1) << "a panel active when the scene starts";
    for (int i = 0; i < 2; ++i) {
        // Closes the full-screen ad before reopening the panel, so an ad still on screen can't be
        // the reason that no second one is shown.
        ads().closeInterstitial();
        run.object("Panel").setActive(false);
        run.object("Panel").setActive(true);
    }
    // One request from the scene's start plus two from the reopenings make three, yet a single ad
    // was shown because the gap hadn't passed.
    EXPECT_EQ(std::count(ads().calls().begin(), ads().calls().end(), "interstitial"), 3)
        << "every opening asks";
    EXPECT_EQ(ads().interstitialCount(), 1) << "the service shows one per 90 s of play";
    ads().closeInterstitial();
    // Credits the service with the whole gap of play time directly instead of running 90 s of
    // frames. The next opening may then show the second ad.
    ads().played(AdService::kInterstitialGap);
    run.object("Panel").setActive(false);
    run.object("Panel").setActive(true);
    EXPECT_EQ(ads().interstitialCount(), 2) << "and another once 90 s have been played";
}

// ------------------------------------------------------------ SoundController

TEST_F(Glue, AudioHoldsWhileTheSoundPanelIsShown) {
    run.loadScene("S", [](Scene& s) {
        AudioSource& music = s.createObject("Music").add<AudioSource>();
        music.playOnEnable = true;
        // Both panels carry the script, so the end of the test can have two open at once and close
        // one of them.
        for (const char* name : {"Pause_Panel", "Settings_Panel"}) {
            SceneObject& panel = s.createObject(name);
            panel.add<SoundController>();
            panel.setActive(false);
        }
    });
    auto& music = run.component<AudioSource>("Music");
    // Confirms the music can be heard first; otherwise its silence under the panel would prove
    // nothing.
    ASSERT_TRUE(music.isAudible());
    run.object("Pause_Panel").setActive(true);
    EXPECT_TRUE(run.engine().audioPaused());
    EXPECT_FALSE(music.isAudible());
    run.object("Pause_Panel").setActive(false);
    EXPECT_FALSE(run.engine().audioPaused());
    EXPECT_TRUE(music.isAudible());
    // One global switch: closing either panel resumes, whatever else is open.
    run.object("Pause_Panel").setActive(true);
    run.object("Settings_Panel").setActive(true);
    run.object("Settings_Panel").setActive(false);
    EXPECT_FALSE(run.engine().audioPaused());
}

// Leaving a scene switches its objects off: a pause panel left open when the
// player goes home must not keep the next scene silent or its banners up.
TEST_F(Glue, LeavingTheSceneWithTheirPanelsShownResumesAudioAndClearsBanners) {
    // The panel is left active, so loading the scene is enough to pause the audio and show the
    // banners. Nothing in the test switches it off: loading the next scene has to do that.
    run.loadScene("S", [](Scene& s) {
        SceneObject& panel = s.createObject("Pause_Panel");
        panel.add<SoundController>();
        panel.add<BannerAds>();
    });
    ASSERT_TRUE(run.engine().audioPaused());
    ASSERT_TRUE(ads().showing(BannerPosition::TopLeft));
    run.loadScene("Next", [](Scene& s) { s.createObject("Empty"); });
    EXPECT_FALSE(run.engine().audioPaused());
    for (int p = 0; p < kBannerPositions; ++p)
        EXPECT_FALSE(ads().showing(BannerPosition(p))) << bannerName(BannerPosition(p));
}

// ------------------------------------------------------------ LoadingBar

struct Bar : Glue {
    // Builds a loading screen with its slider and label and loads it. Loading already runs one
    // frame, so an active bar has taken its first step when this returns: from 0 the text reads "1
    // % ". Passing false for the last argument hides the screen from the start.
    void load(float min, float max, float start, bool active = true) {
        run.loadScene("S", [=](Scene& s) {
            SceneObject& screen = s.createObject("Loading_Panel");
            screen.setActive(active);
            LoadingBar& bar = screen.add<LoadingBar>();
            Slider& slider = screen.createChild("Slider").add<Slider>();
            slider.minValue = min;
            slider.maxValue = max;
            slider.setValue(start);
            bar.Loading_Slidr = &slider;
            bar.Loading_Text = &screen.createChild("Text").add<TextLabel>();
        });
    }
    float value() { return run.component<Slider>("Loading_Panel/Slider").value(); }
    std::string text() { return run.component<TextLabel>("Loading_Panel/Text").text; }
};

TEST_F(Bar, StepsOncePerFrameAndStopsWhenFull) {
    load(0, 100, 0);  // loading ran the first frame
    EXPECT_EQ(text(), "1 % ");
    run.frames(1);
    EXPECT_EQ(text(), "2 % ");
    // The bar stood at 2 after the previous frame, so 98 more fill it to 100. The five frames
    // after that must not push it further.
    run.frames(98);
    EXPECT_EQ(text(), "100 % ");
    run.frames(5);
    EXPECT_EQ(text(), "100 % ");
    EXPECT_FLOAT_EQ(value(), 100.0f);
}

TEST_F(Bar, CountsFramesNotTime) {
    // Frames here last half a second. The bar still gains 1 for each: one step during loading and
    // three more make 4.
    run.setFrameTime(0.5f);
    load(0, 100, 0);
    run.frames(3);
    EXPECT_EQ(text(), "4 % ");
}

TEST_F(Bar, StandsStillWhileItsScreenIsHidden) {
    // The screen is hidden before the first frame, so the slider keeps its starting 10 and the
    // label stays empty.
    load(0, 100, 10, false);
    run.frames(5);
    EXPECT_FLOAT_EQ(value(), 10.0f);
    EXPECT_EQ(text(), "");
}

TEST_F(Bar, ARangeThatIsNotWholeStopsAtItsMaximum) {
    // From 0.25 the steps give 1.25 and 2.25. The next would be 3.25, so it is cut to the maximum
    // of 2.5, which also checks that fractions are shown.
    load(0, 2.5f, 0.25f);
    EXPECT_EQ(text(), "1.25 % ");
    run.frames(1);
    EXPECT_EQ(text(), "2.25 % ");
    run.frames(1);
    EXPECT_EQ(text(), "2.5 % ");
}

TEST(LoadingBarText, ShortestPlainDecimalThenPercent) {
    struct Case {
        float value;
        const char* text;
    };
    // The number has as few digits as identify the float, so 0.1f isn't printed with its rounding
    // tail. Large and tiny values are written out without an exponent, negative zero loses its
    // sign, and the percent sign has a space on both sides.
    const Case cases[] = {{37.0f, "37 % "},     {37.5f, "37.5 % "},    {0.0f, "0 % "},
                          {-0.0f, "0 % "},      {100.0f, "100 % "},    {0.1f, "0.1 % "},
                          {-3.0f, "-3 % "},     {1e7f, "10000000 % "}, {12.25f, "12.25 % "},
                          {1e-5f, "0.00001 % "}};
    for (const Case& c : cases) EXPECT_EQ(LoadingBar::progressText(c.value), c.text) << c.value;
}

TEST_F(Bar, AMissingSliderIsAReportedContentError) {
    // Neither the slider nor the label is set, and the first error reported must be the one that
    // names the slider.
    run.loadScene("S", [](Scene& s) { s.createObject("Loading_Panel").add<LoadingBar>(); });
    ASSERT_FALSE(run.engine().contentErrors().empty());
    EXPECT_NE(run.engine().contentErrors().front().find("Loading_Slidr"), std::string::npos)
        << run.engine().contentErrors().front();
}

}  // namespace
}  // namespace busline::test
