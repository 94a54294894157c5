// The game's sound: every clip the scenes name is made in code and is
// neither silent nor clipped; the mixer plays what the frame view says
// sounds (a source when its script plays it, the sounds started, the loops
// of the frame) and silences it as the pause and the sound switch say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "WindowTestSupport.h"
#include "frontend/SoundMixer.h"
#include "frontend/WindowSettings.h"
#include "game/Game.h"
#include "platform/view/FrameView.h"
#include "progress/StoredKeys.h"

namespace busline::frontend::test {
namespace {

// Matches the whole name exactly; an empty list gives false, so a silent mixer fails the checks
// that expect a sound.
bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Each named clip is synthesised and measured over its raw samples: length, loudness as a root
// mean square, and peak. A missing name stops the test at once through the ASSERT, while a wrong
// length or level is reported and the loop goes on to the next clip.
TEST(Synth, EveryClipIsHeardAndNoneClips) {
    const struct {
        const char* name;
        float shortest, longest;  // seconds
    } clips[] = {{"horn", 0.3f, 2},      {"turbo_blow", 0.5f, 3}, {"voice_message", 0.5f, 4},
                 {"hl", 0.3f, 2},        {"bye", 0.3f, 2},        {"door_chime", 0.3f, 2},
                 {"door_hiss", 0.2f, 2}, {"passengers", 1, 6},    {"wash", 1, 6},
                 {"aeroplane", 1, 8},    {"menu_theme", 8, 40},   {"level_music", 8, 40}};
    for (const auto& c : clips) {
        Clip clip;
        ASSERT_TRUE(synthesise(c.name, clip)) << c.name;
        // One sample counts as one step of time, so a horn of 0.3 s needs at least 0.3 *
        // kSampleRate samples. As each lower bound is above zero, an empty clip fails here.
        const float seconds = float(clip.samples.size()) / kSampleRate;
        EXPECT_GE(seconds, c.shortest) << c.name;
        EXPECT_LE(seconds, c.longest) << c.name;
        double energy = 0.0;
        float peak = 0.0f;
        for (float s : clip.samples) {
            energy += double(s) * s;
            peak = std::max(peak, std::abs(s));
        }
        // The mean is taken over the whole clip, so a short click followed by long silence can
        // fall under 0.01 even when its peak is high.
        EXPECT_GT(std::sqrt(energy / double(clip.samples.size())), 0.01) << c.name << " is heard";
        EXPECT_LE(peak, 1.0f) << c.name << " does not clip";
    }
    Clip none;
    EXPECT_FALSE(synthesise("no_such_clip", none));
    // Despite its name, level holds the horn: the music flag is checked on one theme and one short
    // effect.
    Clip menu, level;
    synthesise("menu_theme", menu);
    synthesise("horn", level);
    EXPECT_TRUE(menu.music);
    EXPECT_FALSE(level.music);
}

TEST(Synth, TheEngineNoteRisesWithSpeedWithinItsRange) {
    EXPECT_FLOAT_EQ(engineHertz(0, 0), 40.0f);
    EXPECT_LT(engineHertz(20, 0), engineHertz(60, 0));
    EXPECT_LE(engineHertz(500, 1), 120.0f);
    EXPECT_GT(engineHertz(30, 1), engineHertz(30, 0)) << "a little higher under throttle";
    EngineNote note;
    // The buffer starts at zero, so a sample above 0.05 can only come from render.
    std::vector<float> out(4410, 0.0f);
    note.render(out.data(), int(out.size()), 60.0f, 1.0f);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.05f);
}

// The mixer alone, fed frame views by hand.
struct Mixed : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so voices never carry over between tests;
    // within one test the view keeps whatever was set until the test changes it.
    SoundMixer mixer;
    FrameView view;
    // Each call hands the mixer one frame, so a test that calls it twice has moved on by two.
    std::vector<std::string> heard() {
        mixer.follow(view);
        return mixer.audible();
    }
};

TEST_F(Mixed, TheViewsStartedSoundsAndLoopsBecomeVoicesAndThePauseSilencesTheLoops) {
    view.soundsStarted = {"door_chime", "door_hiss"};
    view.soundCues = {"wash"};
    const std::vector<std::string> first = heard();
    EXPECT_TRUE(has(first, "door_chime"));
    EXPECT_TRUE(has(first, "door_hiss"));
    EXPECT_TRUE(has(first, "wash"));
    // With the start list emptied, the chime can only be heard from the voice begun a frame
    // earlier.
    view.soundsStarted.clear();
    EXPECT_TRUE(has(heard(), "door_chime")) << "a one-shot plays on after its frame";
    view.soundCues = {"passengers"};
    const std::vector<std::string> next = heard();
    EXPECT_FALSE(has(next, "wash")) << "a loop not sounding this frame is silent";
    EXPECT_TRUE(has(next, "passengers"));
    // The passengers cue stays in the view, so its silence comes from the pause alone.
    view.audioPaused = true;
    EXPECT_FALSE(has(heard(), "passengers"));
    view.soundsStarted = {"no_such_clip"};
    heard();
    // The exact match also shows that the four names used earlier were all known.
    EXPECT_EQ(mixer.unknownClips(), std::vector<std::string>{"no_such_clip"});
}

TEST_F(Mixed, ASourceSoundsWhileAudibleAndRestartsWhenItsPlayCountRises) {
    view.sounds = {{7, "level_music", 1, true, true}, {8, "horn", 0, false, false}};
    std::vector<std::string> now = heard();
    EXPECT_TRUE(has(now, "level_music"));
    EXPECT_FALSE(has(now, "horn"));
    // The count goes from 0 to 1 together with the audible flag, as when a script plays the
    // source.
    view.sounds[1].playCount = 1;
    view.sounds[1].audible = true;
    EXPECT_TRUE(has(heard(), "horn"));
    view.sounds.pop_back();
    EXPECT_FALSE(has(heard(), "horn")) << "a source gone from the view takes its voice";
    view.sceneLoad = 1;
    view.sounds.clear();
    EXPECT_TRUE(heard().empty()) << "a new scene starts silent";
}

// One condition is changed at a time, and the clock is set running again before the bus is taken
// away, so each silence has a single cause.
TEST_F(Mixed, TheEngineNoteSoundsWhileABusRunsAndTheGameIsHeard) {
    view.hasBus = true;
    view.busSpeedKmh = 30.0f;
    view.throttle = 0.5f;
    EXPECT_TRUE(has(heard(), "engine"));
    view.clockRunning = false;
    EXPECT_FALSE(has(heard(), "engine"));
    view.clockRunning = true;
    view.hasBus = false;
    EXPECT_FALSE(has(heard(), "engine"));
}

// Members are destroyed in reverse order, so the window built on the game's engine goes before the
// game itself.
struct Heard : ::testing::Test {
    std::unique_ptr<Game> game;
    std::unique_ptr<OffscreenWindow> screen;
    void start(const char* scene, int level) {
        GameOptions options;
        options.content = BUSLINE_CONTENT;
        options.startScene = scene;
        // The level and settings must be stored before the options are moved into the game.
        options.store.set(keys::kLevel, level);
        options.store.set("window_play_with", int(PlayWith::Mouse));
        game = std::make_unique<Game>(std::move(options));
        screen = std::make_unique<OffscreenWindow>(game->engine());
        // The game is given the window's input before it starts, so pushed keys and presses reach
        // it through the window.
        game->setInput(&screen->window().input());
        game->start();
        screen->frames(2);
    }
    std::vector<std::string> audible() const { return screen->window().sound().audible(); }
};

TEST_F(Heard, TheLevelPlaysItsMusicTheHornAndTheEngineAndThePauseHoldsThemAll) {
    start("GamePlay", 3);
    EXPECT_TRUE(has(audible(), "level_music"));
    EXPECT_TRUE(has(audible(), "engine"));
    pushKey(SDLK_h, true);
    screen->frames(2);
    EXPECT_TRUE(has(audible(), "horn"));
    pushKey(SDLK_ESCAPE, true);
    screen->frames(2);
    ASSERT_TRUE(game->engine().audioPaused());
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(audible().empty()) << "paused: " << audible().front();
    EXPECT_TRUE(screen->window().sound().unknownClips().empty())
        << screen->window().sound().unknownClips().front();
}

TEST_F(Heard, TheMenusSoundSwitchSilencesItsMusic) {
    start("MainMenu", 0);
    // The theme must be heard first, or its absence after the press would prove nothing.
    EXPECT_TRUE(has(audible(), "menu_theme"));
    screen->window().input().press("Canvas/MainMenu_Panel/Sound_btn");
    screen->frames(2);
    EXPECT_FALSE(has(audible(), "menu_theme"));
}

}  // namespace
}  // namespace busline::frontend::test
