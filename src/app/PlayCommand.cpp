// `busline play [--fresh | --data-dir DIR] [--content DIR] [--fullscreen]
//               [--level N [--bus B] [--monkey SEED | --yourself]]
//               [--screenshot FILE --at SECONDS]`
// `busline play --headless [--level N [--bus B] [--monkey SEED] | --all] [--quiet] [--record FILE]`
//
// Without --headless the game opens in a window (WindowPlay.h): from the
// launch scene with you playing, or straight into level N with bus B, driven
// by the autopilot (or a monkey, or yourself); with --screenshot it runs to
// SECONDS of game time, writes that frame as a PNG and ends, drawing off
// screen when there is no display. Without a display, play says so in one
// line and plays headless.
//
// Headless, it plays one level (level 3 unless --level says another) through
// the Game with physics on, driven by the autopilot (LevelPlay.h), or every
// level with --all; a narrator tells the run and the last line gives its
// outcome and state hash. --record FILE writes the run's recording
// (docs/recording.md), which `busline replay FILE` plays back to the same hash.
// The scripted road from the menu through level 3 into level 4 is a scenario
// (tests/scenarios/game/level3_road.json), run by `busline scenario`.
//
// Settings: in the window, by default the player's own store
// (SettingsStore::defaultPath()), or the one in --data-dir; --fresh plays on a
// store in memory that starts as a demo player who has opened mode 1 up to
// level 3, so a demo never touches the player's progress. Headless, a level
// plays on settings in memory unless --data-dir is given.
#include "app/PlayCommand.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <limits>
#include <memory>
#include <string>

#include "app/LevelBench.h"
#include "app/LevelPlay.h"
#include "app/OptionChecks.h"
#include "app/StopSignals.h"
#include "app/WindowPlay.h"
#include "progress/StoredKeys.h"

namespace busline::app {

namespace {

namespace fs = std::filesystem;

// Mode 1's counter that opens the buttons of levels 0 to 3, for --fresh.
constexpr int kDemoOpenButtons = 4;
// The longest stretch of game time an option may ask for: a day.
constexpr double kMostGameSeconds = 86400.0;

struct PlayOptions {
    std::string dataDir;
    std::string content;
    std::string record;
    bool fresh = false;
    bool quiet = false;
    bool headless = false;
    bool profile = false;  // print where the time went at the end (Profiler.h)
    WindowPlayOptions window;
};

SettingsStore openStore(const PlayOptions& o) {
    if (o.fresh) {
        SettingsStore store = SettingsStore::inMemory();
        store.set(keys::kLevel1, kDemoOpenButtons);
        return store;
    }
    if (!o.dataDir.empty()) return SettingsStore(fs::path(o.dataDir) / "settings.db");
    return SettingsStore(SettingsStore::defaultPath());
}

// Levels played at once by --all, at most.
constexpr long long kMostJobs = 64;

CLI::Validator wholeNumberIn(long long least, long long most) {
    return CLI::Validator(
        [least, most](std::string& text) { return wholeNumberProblem(text, least, most); },
        std::to_string(least) + " to " + std::to_string(most));
}

CLI::Validator gameSeconds() {
    return CLI::Validator([](std::string& text) { return secondsProblem(text, kMostGameSeconds); },
                          "0 to 86400 s");
}

// Headless, the level (3 unless chosen) is played by the autopilot (LevelPlay.h).
int playWindowOrHeadless(PlayOptions& o, const LevelPlayOptions& level) {
    if (o.headless) return playLevel(level);
    o.window.content = o.content;
    o.window.profile = o.profile;
    int status = 0;
    std::string problem;
    if (playInWindow(o.window, openStore(o), status, problem)) return status;
    std::cerr << "No window (" << problem << "): playing headless.\n";
    return playLevel(level);
}

}  // namespace

void addPlayCommand(CLI::App& app, int& status) {
    auto* command = app.add_subcommand(
        "play",
        "Play the game in a window; --headless plays a level (3 unless --level says another) "
        "by the autopilot, with physics, and tells it");
    auto o = std::make_shared<PlayOptions>();
    auto* fresh = command->add_flag(
        "--fresh", o->fresh,
        "Play on settings in memory (a demo player), leaving the stored progress alone");
    command->add_option("--data-dir", o->dataDir, "Folder of the settings (default: the player's)")
        ->excludes(fresh);
    command->add_flag("--quiet", o->quiet, "Print only the closing summary");
    command->add_option("--content", o->content, "The game's content folder (default: content)");
    command->add_option("--record", o->record,
                        "Write the run's recording to FILE, for `busline replay FILE`");
    command->add_flag("--headless", o->headless, "Play with no window");
    auto* yourself = command->add_flag("--yourself", o->window.yourself,
                                       "With --level in the window: you drive, not the autopilot");
    command->add_flag("--fullscreen", o->window.fullscreen, "Open the window full screen");
    auto level = std::make_shared<LevelPlayOptions>();
    auto* one = command
                    ->add_option("--level", level->level,
                                 "Play this level (0 to 39), driven by the autopilot")
                    ->check(wholeNumberIn(0, 39));
    auto* bus = command
                    ->add_option("--bus", level->bus,
                                 "With this bus of the garage (default 0; with --all, only it)")
                    ->check(wholeNumberIn(0, kGarageBuses - 1));
    auto* all = command->add_flag("--all", level->all,
                                  "Headless: play every level with every bus, as a table");
    auto* jobs =
        command
            ->add_option("--jobs", level->jobs,
                         "With --all: levels played at once (default: half the cores, at most 6)")
            ->check(wholeNumberIn(1, kMostJobs));
    auto* paced = command->add_flag("--paced", level->paced,
                      "With --all: a run done in under 60 s or over 200 s of game time, or with "
                      "under 60 s left, fails too");
    auto* monkey = command
                       ->add_option("--monkey", level->monkey,
                                    "Random input from this seed instead of the autopilot")
                       ->excludes(yourself)
                       ->check(wholeNumberIn(0, std::numeric_limits<long long>::max()));
    auto* seconds =
        command->add_option("--seconds", level->seconds, "Game seconds the monkey plays (default 120)")
            ->check(gameSeconds());
    auto* shot = command->add_option("--screenshot", o->window.screenshot,
                                     "Write the frame at --at seconds of game time to this PNG");
    command->add_option("--at", o->window.at, "Game seconds of the --screenshot frame")
        ->needs(shot)
        ->check(gameSeconds());
    command->add_flag("--profile", o->profile,
                      "Print the wall time per engine phase, per script class and per frame at "
                      "the end (in the window, F3 shows it live)");
    command->add_flag("--bench", level->bench,
                      "Headless, with --all or --level: time the autopilot's runs (game seconds "
                      "per wall second, one core) instead of telling them");
    command->callback([=, &status] {
        PlayChoices given;
        given.headless = o->headless;
        given.window = !o->headless;
        given.level = one->count() > 0;
        given.bus = bus->count() > 0;
        given.all = all->count() > 0;
        given.jobs = jobs->count() > 0;
        given.paced = paced->count() > 0;
        given.monkey = monkey->count() > 0;
        given.seconds = seconds->count() > 0;
        given.yourself = o->window.yourself;
        given.fullscreen = o->window.fullscreen;
        given.screenshot = shot->count() > 0;
        given.record = !o->record.empty();
        given.bench = level->bench;
        given.dataDir = o->dataDir;
        if (const std::string refused = refusedPlayChoice(given); !refused.empty()) {
            std::cerr << "busline play: " << refused << '\n';
            status = 2;
            return;
        }
        if (level->bench && (all->count() > 0 || one->count() > 0)) {
            status = benchLevels(o->content,
                                 all->count() > 0 ? std::nullopt : std::optional(level->level),
                                 level->bus, o->profile);
            return;
        }
        // Timing saves nothing, so a signal may end it at once; play ends cleanly.
        catchStopSignals();
        level->oneBus = bus->count() > 0;
        level->quiet = o->quiet;
        level->profile = o->profile;
        level->content = o->content;
        level->dataDir = o->dataDir;
        level->record = o->record;
        level->headless = o->headless;
        if (all->count() > 0) {
            status = playAllLevels(*level);
            return;
        }
        if (one->count() > 0) {
            o->window.level = level->level;
            o->window.bus = level->bus;
            o->window.monkey = level->monkey;
        }
        status = playWindowOrHeadless(*o, *level);
    });
}

}  // namespace busline::app
