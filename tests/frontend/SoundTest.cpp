// The game's sound: every clip the scenes name is made in code and is
// neither silent nor clipped; the mixer plays a source when its script plays
// it and silences it as the pause and the sound switch say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "WindowTestSupport.h"
#include "frontend/SoundMixer.h"
#include "frontend/WindowSettings.h"
#include "game/Game.h"
#include "progress/StoredKeys.h"

namespace busline::frontend::test {
namespace {

bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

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
        const float seconds = float(clip.samples.size()) / kSampleRate;
        EXPECT_GE(seconds, c.shortest) << c.name;
        EXPECT_LE(seconds, c.longest) << c.name;
        double energy = 0.0;
        float peak = 0.0f;
        for (float s : clip.samples) {
            energy += double(s) * s;
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_GT(std::sqrt(energy / double(clip.samples.size())), 0.01) << c.name << " is heard";
        EXPECT_LE(peak, 1.0f) << c.name << " does not clip";
    }
    Clip none;
    EXPECT_FALSE(synthesise("no_such_clip", none));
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
    std::vector<float> out(4410, 0.0f);
    note.render(out.data(), int(out.size()), 60.0f, 1.0f);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.05f);
}

struct Heard : ::testing::Test {
    std::unique_ptr<Game> game;
    std::unique_ptr<OffscreenWindow> screen;
    void start(const char* scene, int level) {
        GameOptions options;
        options.content = BUSLINE_CONTENT;
        options.startScene = scene;
        options.store.set(keys::kLevel, level);
        options.store.set("window_play_with", int(PlayWith::Mouse));
        game = std::make_unique<Game>(std::move(options));
        screen = std::make_unique<OffscreenWindow>(game->engine());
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
    EXPECT_TRUE(audible().empty()) << "paused: " << audible().front();
    EXPECT_TRUE(screen->window().sound().unknownClips().empty())
        << screen->window().sound().unknownClips().front();
}

TEST_F(Heard, TheMenusSoundSwitchSilencesItsMusic) {
    start("MainMenu", 0);
    EXPECT_TRUE(has(audible(), "menu_theme"));
    screen->window().input().press("Canvas/MainMenu_Panel/Sound_btn");
    screen->frames(2);
    EXPECT_FALSE(has(audible(), "menu_theme"));
}

}  // namespace
}  // namespace busline::frontend::test
