// The small models scripts drive: buttons and their wiring, sliders, audio,
// animators, links, ads and the steering mode.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include "EngineTestSupport.h"
#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace busline::test {
namespace {

// Exercises widgets and services by calling them directly, then reads back their state, their
// recorded calls and the errors they report. The Widgets fixture loads a scene with a button, a
// slider, an audio source and a Recorder on which the button's wiring acts. Tests of links, ads,
// the animator and steering modes build their objects on their own, without that scene. One ad
// test steps a whole engine to watch its clock, and one link test forks a real child process.
struct Widgets : ::testing::Test {
    HeadlessRunner run{registerTestScripts};
    void SetUp() override {
        run.loadScene("S", [](Scene& s) {
            s.createObject("Target").add<Recorder>();
            s.createObject("Button").add<Button>();
            s.createObject("Slider").add<Slider>();
            s.createObject("Music").add<AudioSource>();
        });
    }
    Button& button() { return run.component<Button>("Button"); }
    // Entries are appended, so the order of wire calls is the order a press runs them in. The
    // operation is named by text, and so a wrong name is found only when the button is pressed.
    void wire(std::string operation, OperationArg arg = {}) {
        button().onClick.push_back(
            {ObjectRef(&run.object("Target")), "Recorder", std::move(operation), arg});
    }
};

TEST_F(Widgets, APressRunsTheWiringInOrderWithItsArguments) {
    wire("Ping");
    // The kind tells which slot holds the argument: the whole number for Int, the text for Text.
    OperationArg three{ArgKind::Int, 3, 0.0, ""};
    wire("Count", three);
    OperationArg restart{ArgKind::Text, 0, 0.0, "Restart"};
    wire("Say", restart);
    EXPECT_TRUE(run.press("Button"));
    auto& target = run.component<Recorder>("Target");
    EXPECT_EQ(target.pings, 1);
    EXPECT_EQ(target.counted, 3);
    EXPECT_TRUE(run.log().contains("Target say Restart"));
}

TEST_F(Widgets, NonInteractableOrHiddenButtonsRefuseThePress) {
    wire("Ping");
    button().interactable = false;
    EXPECT_FALSE(run.press("Button"));
    // Made interactable again so that only the hidden object can be the cause of the second
    // refusal.
    button().interactable = true;
    run.object("Button").setActive(false);
    EXPECT_FALSE(button().press());
    EXPECT_EQ(run.component<Recorder>("Target").pings, 0);
}

TEST_F(Widgets, BadWiringIsReportedNotFatal) {
    wire("NoSuchOperation");
    OperationArg text{ArgKind::Text, 0, 0.0, "x"};
    wire("Count", text);
    // The third bad entry has an empty target; the two before it have an unknown operation and a
    // text where Count takes a number. The valid entry comes last to show that none of them stops
    // the list.
    button().onClick.push_back({ObjectRef(), "Recorder", "Ping", {}});
    wire("Ping");
    EXPECT_TRUE(run.press("Button"));
    EXPECT_EQ(run.component<Recorder>("Target").pings, 1) << "the good entry still runs";
    EXPECT_EQ(run.engine().contentErrors().size(), 3u);
}

TEST_F(Widgets, SliderValuesStayWithinTheRange) {
    auto& slider = run.component<Slider>("Slider");
    slider.minValue = 0.0f;
    slider.maxValue = 10.2f;
    struct Case {
        float set;
        float expected;
    };
    for (Case c : {Case{5.0f, 5.0f}, Case{10.5f, 10.2f}, Case{-3.0f, 0.0f}}) {
        slider.setValue(c.set);
        EXPECT_FLOAT_EQ(slider.value(), c.expected);
    }
}

TEST_F(Widgets, RegisteredFieldsReadAndWriteThroughTheRegistry) {
    auto& slider = run.component<Slider>("Slider");
    const FieldInfo* max = slider.info()->field("maxValue");
    const FieldInfo* value = slider.info()->field("value");
    ASSERT_NE(max, nullptr);
    ASSERT_NE(value, nullptr);
    FieldValue v;
    v.number = 4.0;
    // The maximum goes in first, so that the 9.0 written next meets a range ending at 4.0 and is
    // cut to it.
    max->set(slider, v);
    v.number = 9.0;
    value->set(slider, v);
    EXPECT_FLOAT_EQ(slider.value(), 4.0f) << "the property goes through the clamp";
    EXPECT_EQ(value->get(slider).number, 4.0);
    std::vector<std::string> names;
    for (const FieldInfo& f : slider.info()->fields) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"minValue", "maxValue", "value"}))
        << "declared order";
}

// A script with a list of references, as scene files fill them.
class Crowd : public Script<Crowd> {
  public:
    static void describe(ScriptType<Crowd>& t) { t.field("People", &Crowd::People); }
    List<ObjectRef> People;
};

TEST(FieldNames, AnEmptyListEntryReportsUnderTheListsName) {
    ScriptRegistry registry;
    registry.add<Crowd>("Crowd");
    // The registry returns the base type. The static cast is not checked at run time and is valid
    // because the name was registered for Crowd just above.
    auto crowd = std::static_pointer_cast<Crowd>(registry.create("Crowd"));
    FieldValue list;
    list.kind = FieldKind::List;
    // Two default items stand for list entries without an object, and become empty references in
    // People.
    list.items.resize(2);
    crowd->info()->field("People")->set(*crowd, list);
    try {
        crowd->People[1]->setActive(true);
        FAIL() << "an empty entry must raise a content error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("field People is empty"), std::string::npos)
            << e.what();
    }
}

TEST_F(Widgets, AudioPlaysFromTheStartAndADisabledSourceIsSilent) {
    auto& music = run.component<AudioSource>("Music");
    music.play();
    music.play();
    EXPECT_EQ(music.playCount(), 2) << "a second play restarts it";
    EXPECT_TRUE(music.isAudible());
    run.engine().setAudioPaused(true);
    EXPECT_FALSE(music.isAudible());
    run.engine().setAudioPaused(false);
    music.setEnabled(false);
    EXPECT_FALSE(music.isAudible());
    // Playing a disabled source is ignored and leaves the count at 2.
    music.play();
    EXPECT_EQ(music.playCount(), 2);
    // Set while the source is still disabled, so that the enabling below starts the third play.
    music.playOnEnable = true;
    music.setEnabled(true);
    EXPECT_EQ(music.playCount(), 3);
}

TEST(Animator, FlagsAreFalseUntilSetAndCountTheirSets) {
    Animator a;
    EXPECT_FALSE(a.getBool("Walk"));
    a.setBool("Walk", true);
    a.setBool("Walk", false);
    EXPECT_FALSE(a.getBool("Walk"));
    // Counts calls to setBool, not the flag's current state: true and then false make 2.
    EXPECT_EQ(a.setCount("Walk"), 2);
    EXPECT_FALSE(a.getBool("walk")) << "flags are case-sensitive";
}

TEST(Links, OnlyWebAddressesFromSettingsAreOpened) {
    struct Case {
        const char* address;
        bool opened;
    };
    // The scheme is matched without regard to case, and an address with a space or with nothing
    // after the scheme is refused. Shell characters alone do not make it refused.
    for (Case c : {Case{"https://example.org/busline", true}, Case{"HTTP://example.org", true},
                   Case{"file:///etc/passwd", false}, Case{"https://x.org/a b", false},
                   Case{"https://", false}, Case{"javascript:alert(1)", false},
                   Case{"https://x.org/a;rm$(x)", true}}) {
        ExternalLinks links;
        DebugLog log;
        links.setAddress("rate_us", c.address);
        EXPECT_EQ(links.openNamed("rate_us", log), c.opened) << c.address;
        EXPECT_EQ(links.opened().size(), c.opened ? 1u : 0u);
    }
    ExternalLinks links;
    DebugLog log;
    EXPECT_FALSE(links.openNamed("unset", log));
    EXPECT_TRUE(log.contains("link \"unset\" has no address set"));
}

TEST(Links, ALinkFileThatIsNotAFileIsOneProblem) {
    // A device whose data does not end, a directory and a missing file: each must come back with
    // one problem naming the path, and reading the first to its end would hang the test.
    for (const char* path : {"/dev/zero", "/", "/nonexistent/links.txt"}) {
        ExternalLinks links;
        const std::vector<std::string> problems = links.loadFile(path);
        ASSERT_EQ(problems.size(), 1u) << path;
        EXPECT_NE(problems[0].find(path), std::string::npos) << problems[0];
    }
}

TEST(Links, AnOpenerThatCannotStartIsRefusedAndLogged) {
    ExternalLinks links;
    DebugLog log;
    // The address is valid, so the opener is the only thing that can fail.
    links.setAddress("rate_us", "https://example.org");
    links.setLaunch(true);
    links.setOpener("/nonexistent/busline-opener");
    EXPECT_FALSE(links.openNamed("rate_us", log));
    // Must stop the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().back().find("could not start \"/nonexistent/busline-opener\""),
              std::string::npos)
        << log.lines().back();
}

// Another part of the program has a child of its own; the openers' clean-up
// must leave its exit status for it to collect.
TEST(Links, OnlyTheOpenersOwnChildrenAreReaped) {
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    // _exit leaves without running exit handlers or flushing inherited output buffers, so the
    // child does not repeat the test program's own clean-up or printing.
    if (other == 0) _exit(7);
    {
        // Both opens and the end of links come before the wait below, so clean-up at any of those
        // points gets its chance to take the wrong child.
        ExternalLinks links;
        DebugLog log;
        links.setAddress("rate_us", "https://example.org");
        links.setLaunch(true);
        links.setOpener("true");
        EXPECT_TRUE(links.openNamed("rate_us", log));
        EXPECT_TRUE(links.openNamed("rate_us", log));
    }
    int status = 0;
    // If anything else had already collected this child, waitpid would return -1 instead of its
    // id.
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
}

TEST(Ads, CallsAreRecordedInOrderAndStateFollowsThem) {
    AdService ads;
    ads.showBanner(BannerPosition::TopRight);
    ads.showBanner(BannerPosition::TopLeft);
    ads.hideBanner(BannerPosition::TopLeft);
    ads.showInterstitial();
    EXPECT_EQ(ads.calls(), (std::vector<std::string>{"show TopRight", "show TopLeft",
                                                     "hide TopLeft", "interstitial"}));
    EXPECT_TRUE(ads.showing(BannerPosition::TopRight));
    EXPECT_FALSE(ads.showing(BannerPosition::TopLeft));
    ads.hideAllBanners();
    EXPECT_FALSE(ads.showing(BannerPosition::TopRight));
    ads.setEnabled(false);
    // With ads off the call is still added to the record, but the banner's state does not change.
    ads.showBanner(BannerPosition::Top);
    EXPECT_FALSE(ads.showing(BannerPosition::Top)) << "ads off: recorded, not shown";
    EXPECT_EQ(ads.calls().back(), "show Top");
}

TEST(Ads, FullScreenAdsAreCappedToOneEveryNinetySecondsOfPlay) {
    AdService ads;
    ads.showInterstitial();
    EXPECT_TRUE(ads.interstitialShowing()) << "the first shows at once";
    ads.closeInterstitial();
    struct Case {
        double played;
        bool shows;
    };
    // Seconds played since the last one that showed, and whether a call shows.
    const Case cases[] = {{0.0, false}, {60.0, false}, {89.9, false},
                          {90.0, true}, {10.0, false}, {95.0, true}};
    double since = 0.0;
    for (const Case& c : cases) {
        // The cases give totals since the last ad shown, while played takes only the time added:
        // 60, then 29.9, then 0.1 brings the total to 90 and the ad shows.
        ads.played(c.played - since);
        since = c.played;
        ads.showInterstitial();
        EXPECT_EQ(ads.interstitialShowing(), c.shows) << "after " << c.played << " s";
        // A capped call does not restart the count, so since is reset only after an ad that
        // showed.
        if (!ads.interstitialShowing()) continue;
        ads.closeInterstitial();
        since = 0.0;
    }
    // The opening ad and the cases at 90 and 95 seconds showed. The opening call and the six cases
    // make the seven recorded ones.
    EXPECT_EQ(ads.interstitialCount(), 3);
    EXPECT_EQ(std::count(ads.calls().begin(), ads.calls().end(), "interstitial"), 7)
        << "every call is recorded, shown or capped";
}

TEST(Ads, AFullScreenAdOnAScreenHoldsTheGameClockUntilClosed) {
    HeadlessRunner run{registerTestScripts};
    run.loadScene("S", [](Scene&) {});
    Engine& engine = run.engine();
    engine.stepFrames(10, 0.1);
    const double before = engine.clock().time();
    engine.ads().showInterstitial();
    engine.stepFrames(10, 0.1);
    EXPECT_NEAR(engine.clock().time(), before + 1.0, 1e-9) << "headless nothing covers the game";
    engine.ads().closeInterstitial();
    engine.ads().setOnScreen(true);
    // The ad shown earlier started the cap, so a full gap of play is credited here; otherwise the
    // next call would be refused and nothing would cover the game.
    engine.ads().played(AdService::kInterstitialGap);
    engine.ads().showInterstitial();
    ASSERT_TRUE(engine.ads().coversGame());
    const double covered = engine.clock().time();
    engine.stepFrames(30, 0.1);
    EXPECT_EQ(engine.clock().time(), covered) << "no game time under the ad";
    // The clock is held apart from its speed setting, so the speed scripts chose is still there
    // when the ad closes.
    EXPECT_FLOAT_EQ(engine.clock().speed(), 1.0f) << "the scripts' speed is kept";
    // With the clock held, one game second cannot be reached, so the call has to return without
    // it.
    engine.stepGameSeconds(1.0, 0.1);
    EXPECT_EQ(engine.clock().time(), covered) << "stepping game seconds does not hang";
    engine.ads().closeInterstitial();
    engine.stepFrames(5, 0.1);
    EXPECT_NEAR(engine.clock().time(), covered + 0.5, 1e-9) << "resumed once closed";
}

TEST(Controls, OnlyTheFourSteeringModesAreAccepted) {
    MobileControls c;
    // 2, 3 and 1 are taken while 7 and -1 are ignored, which leaves mode 1 after three changes.
    for (int mode : {2, 7, -1, 3, 1}) c.setMode(mode);
    EXPECT_EQ(c.modeNumber(), 1);
    EXPECT_EQ(c.modeChanges(), 3);
}

}  // namespace
}  // namespace busline::test
