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

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "app/LevelBench.h"
#include "app/LevelPlay.h"
#include "app/OptionChecks.h"
#include "app/StopSignals.h"
#include "app/WindowPlay.h"
#include "game/LevelStart.h"
#include "platform/services/FileSystem.h"

namespace busline::app {

namespace {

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
    std::string sizeProblem;  // what was wrong with --size, if anything
};

// The window's size from "WIDTHxHEIGHT"; empty, or what is wrong with it.
std::string takeSize(const std::string& size, WindowPlayOptions& window) {
    int width = 0, height = 0;
    char rest = 0;
    const bool read = std::sscanf(size.c_str(), "%dx%d%c", &width, &height, &rest) == 2;
    if (!read || width < 64 || height < 64 || width > 8192 || height > 8192)
        return "--size takes WIDTHxHEIGHT, 64 to 8192 pixels each, not \"" + size + "\"";
    window.width = width;
    window.height = height;
    return {};
}

SettingsStore openStore(const PlayOptions& o) {
    if (o.fresh) return demoStore();
    if (!o.dataDir.empty()) return SettingsStore(files::join(o.dataDir, "settings.db"));
    return SettingsStore(SettingsStore::defaultPath());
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

// A row of headless play's table as an option of `busline play`, checked by
// the same rule a host without CLI11 applies.
CLI::Option* addRow(CLI::App& command, const CommandOption& row) {
    if (row.isFlag()) return command.add_flag(row.name, *std::get<bool*>(row.target), row.help);
    CLI::Option* option = std::visit(
        [&](auto* target) { return command.add_option(row.name, *target, row.help); }, row.target);
    return option->check(
        CLI::Validator([row](std::string& value) { return CommandLine::take(row, value); }, ""));
}

// Headless play's rows, by name, for the rules between them.
std::map<std::string, CLI::Option*> addRows(CLI::App& command, LevelPlayOptions& level) {
    std::map<std::string, CLI::Option*> rows;
    for (const CommandOption& row : levelPlayOptionTable(level))
        rows[row.name] = addRow(command, row);
    return rows;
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
    auto* yourself = command->add_flag("--yourself", o->window.yourself,
                                       "With --level in the window: you drive, not the autopilot");
    auto* fullscreen =
        command->add_flag("--fullscreen", o->window.fullscreen, "Open the window full screen");
    command->add_option("--quality", o->window.quality,
                        "The picture tier, kept as the setting: low (plain, fast in software) "
                        "or high (anti-aliased, textured, sun shadows; the default on a GPU)")
        ->check(CLI::IsMember({"low", "high"}));
    // Hidden: a window of a phone's shape, to look at the screens as a phone shows them.
    command
        ->add_option_function<std::string>(
            "--size", [o](const std::string& size) { o->sizeProblem = takeSize(size, o->window); },
            "The window's size, WIDTHxHEIGHT pixels")
        ->group("");
    auto level = std::make_shared<LevelPlayOptions>();
    const auto rows = addRows(*command, *level);
    rows.at("--data-dir")->excludes(fresh);
    rows.at("--monkey")->excludes(yourself);
    CLI::Option* const headless = rows.at("--headless");
    CLI::Option* const one = rows.at("--level");
    CLI::Option* const bus = rows.at("--bus");
    CLI::Option* const all = rows.at("--all");
    auto* shot = command->add_option("--screenshot", o->window.screenshot,
                                     "Write the frame at --at seconds of game time to this PNG");
    command->add_option("--at", o->window.at, "Game seconds of the --screenshot frame")
        ->needs(shot)
        ->check(CLI::Validator(
            [](std::string& text) { return secondsProblem(text, kMostGameSeconds); },
            "0 to 86400 s"));
    command->callback([=, &status] {
        PlayChoices given;
        given.headless = headless->count() > 0;
        given.window = !given.headless;
        given.level = one->count() > 0;
        given.bus = bus->count() > 0;
        given.all = all->count() > 0;
        given.jobs = rows.at("--jobs")->count() > 0;
        given.paced = rows.at("--paced")->count() > 0;
        given.monkey = rows.at("--monkey")->count() > 0;
        given.seconds = rows.at("--seconds")->count() > 0;
        given.yourself = yourself->count() > 0;
        given.fullscreen = fullscreen->count() > 0;
        given.screenshot = shot->count() > 0;
        given.record = rows.at("--record")->count() > 0;
        given.bench = rows.at("--bench")->count() > 0;
        given.dataDir = level->dataDir;
        if (!o->sizeProblem.empty()) {
            std::cerr << "busline play: " << o->sizeProblem << '\n';
            status = 2;
            return;
        }
        if (const std::string refused = refusedPlayChoice(given); !refused.empty()) {
            std::cerr << "busline play: " << refused << '\n';
            status = 2;
            return;
        }
        o->dataDir = level->dataDir;
        o->content = level->content;
        o->record = level->record;
        o->quiet = level->quiet;
        o->profile = level->profile;
        o->headless = level->headless = headless->count() > 0;
        if (level->bench && (all->count() > 0 || one->count() > 0)) {
            status = benchLevels(o->content,
                                 all->count() > 0 ? std::nullopt : std::optional(level->level),
                                 level->bus, o->profile);
            return;
        }
        // Timing saves nothing, so a signal may end it at once; play ends cleanly.
        catchStopSignals();
        level->oneBus = bus->count() > 0;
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
