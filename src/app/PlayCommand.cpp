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
// Headless, it plays the game on its own content, through the Game with physics
// on: the level-3 road scenario (Road) drives it from the menu through level
// 3 and on into level 4, and a narrator tells what changes, second by second
// of game time. It ends by itself, and exits with 0 only when the road was
// completed: every step of the scenario held, level 4 loaded, no content
// error on the way. The last line is the game's closing line, ending with its
// state hash. --record FILE writes the run's recording (docs/recording.md),
// which `busline replay FILE` plays back to the same closing line.
//
// Settings: by default the player's own store (SettingsStore::defaultPath()),
// or the one in --data-dir. --fresh plays on a store in memory that starts as
// a demo player who has opened mode 1 up to level 3, so a demo run never
// touches the player's progress and prints the same every time; `make run`
// uses it.
#include "app/PlayCommand.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/LevelBench.h"
#include "app/LevelPlay.h"
#include "app/Narrator.h"
#include "app/Road.h"
#include "app/WindowPlay.h"
#include "game/Game.h"
#include "game/RecordingInput.h"
#include "game/RecordingWriter.h"
#include "game/Replay.h"
#include "platform/core/Profiler.h"
#include "progress/StoredKeys.h"

namespace busline::app {

namespace {

namespace fs = std::filesystem;

constexpr double kFrameTime = 0.02;
constexpr const char* kCountdownLabel = "Canvas/Timer";
constexpr int kRoadLevel = Road::kLevel;
constexpr int kNextLevel = kRoadLevel + 1;
// Mode 1's counter that opens the buttons of levels 0 to 3.
constexpr int kDemoOpenButtons = kRoadLevel + 1;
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

std::string storeWords(const SettingsStore& store) {
    if (store.file().empty())
        return "in memory, a demo player with mode 1 open up to level " +
               std::to_string(kRoadLevel);
    return store.file().string();
}

std::string listed(const std::vector<int>& numbers) {
    std::string text;
    for (int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
    return text.empty() ? "none" : text;
}

// Why the road does not count as completed; empty when it does.
std::string shortfall(Engine& engine, const ScenarioRunner::Result& drove,
                      const std::vector<int>& levels) {
    if (!drove.failures.empty()) return drove.failures.front();
    if (!engine.contentErrors().empty())
        return std::to_string(engine.contentErrors().size()) + " content errors";
    const bool inNextLevel = engine.scene() && engine.scene()->name() == "GamePlay" &&
                             !levels.empty() && levels.back() == kNextLevel;
    if (!inNextLevel) return "level " + std::to_string(kNextLevel) + " was not loaded";
    return {};
}

void summarise(Engine& engine, const std::string& missing, const std::vector<int>& levels,
               const Narrator& narrator, bool fresh) {
    SettingsStore& store = engine.store();
    std::cout << "\nSummary\n";
    if (missing.empty()) {
        std::cout << "  road completed: level " << kRoadLevel << " played to \"Next\", level "
                  << kNextLevel << " loaded\n";
    } else {
        std::cout << "  road not completed: " << missing << '\n';
        if (!fresh && store.get(keys::kLevel1) < kDemoOpenButtons)
            std::cout << "  (the road needs level " << kRoadLevel
                      << " open in the stored progress; --fresh plays it as a demo player)\n";
    }
    std::cout << "  levels played: " << listed(levels) << '\n'
              << "  points: " << store.get(keys::kPoints) << '\n'
              << "  unlock counters: Level1 = " << store.get(keys::kLevel1)
              << ", Level2 = " << store.get(keys::kLevel2)
              << ", Level3 = " << store.get(keys::kLevel3) << '\n';
    char time[96];
    std::snprintf(time, sizeof time, "  game time: %.1f s in %llu frames, %d lines told\n",
                  engine.clock().time(), engine.clock().frame(), narrator.linesTold());
    std::cout << time;
    for (const std::string& m : store.messages()) std::cout << "  settings: " << m << '\n';
    for (const std::string& e : engine.contentErrors()) std::cout << "  " << e << '\n';
}

// The recording of the run, when one is asked for: a writer and the recorder
// that feeds it, both living as long as the run.
struct Recorder {
    std::unique_ptr<RecordingWriter> writer;
    std::unique_ptr<RecordingInput> input;
};

bool startRecording(Game& game, const std::string& file, Recorder& recorder) {
    std::string problem;
    std::optional<std::string> driver = Road::driver(game.contentFolder(), problem);
    std::optional<RecordingHeader> header =
        driver ? Replay::header(game, kRoadLevel, Road::kBus, *driver, problem) : std::nullopt;
    if (header) recorder.writer = std::make_unique<RecordingWriter>(file, *header);
    if (recorder.writer && recorder.writer->problem().empty()) {
        recorder.input = std::make_unique<RecordingInput>(nullptr, *recorder.writer);
        game.setInput(recorder.input.get());
        return true;
    }
    std::cerr << (header ? recorder.writer->problem() : problem) << '\n';
    return false;
}

int play(const PlayOptions& o) {
    GameOptions options;
    options.content = GameContent::locate(o.content);
    options.store = openStore(o);
    options.frameTime = kFrameTime;
    Game game(std::move(options));
    for (const std::string& p : game.problems()) std::cerr << p << '\n';
    if (game.engine().sceneList().empty()) return 1;
    Engine& engine = game.engine();
    Profiler profiler;
    if (o.profile) engine.setProfiler(&profiler);
    Narrator narrator(engine, o.quiet ? nullptr : &std::cout, kCountdownLabel);
    std::vector<int> levels;
    game.watchScenes([&](const Scene& scene) {
        narrator.sceneBuilt(scene);
        if (scene.name() == "GamePlay") levels.push_back(engine.store().get(keys::kLevel));
    });
    // Headless, the narrator stands where a renderer would: it sees every frame.
    engine.setRenderHook([&](const Engine&) { narrator.poll(); });
    Recorder recorder;
    if (!o.record.empty() && !startRecording(game, o.record, recorder)) return 1;
    if (!o.quiet) {
        std::cout << "Busline, headless: the road of level " << kRoadLevel
                  << " from the menu to level " << kNextLevel << ", with physics"
                  << "\n  content: " << game.contentFolder().string()
                  << "\n  settings: " << storeWords(engine.store()) << "\n\n";
    }
    const ScenarioRunner::Result drove =
        Road::drive(game, game.contentFolder() / Road::kFromContent,
                    [&](const std::string& note) { narrator.note(note); });
    narrator.poll();
    narrator.finish();
    if (o.profile) std::cout << '\n' << Profile::table(profiler.profile());
    const std::string missing = shortfall(engine, drove, levels);
    summarise(engine, missing, levels, narrator, o.fresh);
    if (recorder.writer && !recorder.writer->finish(game.stateHash()))
        std::cerr << recorder.writer->problem() << '\n';
    if (engine.store().everySaveFailed()) std::cerr << "Every save failed: no progress was kept.\n";
    std::cout << game.closingLine() << '\n';
    const bool recorded = !recorder.writer || recorder.writer->problem().empty();
    return missing.empty() && recorded && !engine.store().everySaveFailed() ? 0 : 1;
}

// Headless, a chosen level is played by the autopilot (LevelPlay.h), else the road.
int playHeadless(const PlayOptions& o, const LevelPlayOptions& level) {
    return o.window.level >= 0 ? playLevel(level) : play(o);
}

int playWindowOrHeadless(PlayOptions& o, const LevelPlayOptions& level) {
    if (o.headless) return playHeadless(o, level);
    o.window.content = o.content;
    o.window.profile = o.profile;
    int status = 0;
    std::string problem;
    if (playInWindow(o.window, openStore(o), status, problem)) return status;
    std::cerr << "No window (" << problem << "): playing headless.\n";
    return playHeadless(o, level);
}

}  // namespace

void addPlayCommand(CLI::App& app, int& status) {
    auto* command = app.add_subcommand(
        "play",
        "Play the game in a window; --headless plays the road of level 3 with physics, from the "
        "menu on into level 4, and tells it");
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
                    ->check(CLI::Range(0, 39));
    auto* bus = command
                    ->add_option("--bus", level->bus,
                                 "With this bus of the garage (default 0; with --all, only it)")
                    ->check(CLI::Range(0, kGarageBuses - 1));
    auto* all = command->add_flag("--all", level->all,
                                  "Headless: play every level with every bus, as a table");
    command
        ->add_option("--jobs", level->jobs,
                     "With --all: levels played at once (default: half the cores, at most 6)")
        ->check(CLI::PositiveNumber);
    command->add_flag("--paced", level->paced,
                      "With --all: a run done in under 60 s or over 200 s of game time, or with "
                      "under 60 s left, fails too");
    command
        ->add_option("--monkey", level->monkey,
                     "Random input from this seed instead of the autopilot")
        ->excludes(yourself)
        ->check(CLI::Range(0LL, std::numeric_limits<long long>::max()));
    command->add_option("--seconds", level->seconds, "Game seconds the monkey plays (default 120)")
        ->check(CLI::Range(0.0, kMostGameSeconds));
    auto* shot = command->add_option("--screenshot", o->window.screenshot,
                                     "Write the frame at --at seconds of game time to this PNG");
    command->add_option("--at", o->window.at, "Game seconds of the --screenshot frame")
        ->needs(shot)
        ->check(CLI::Range(0.0, kMostGameSeconds));
    command->add_flag("--profile", o->profile,
                      "Print the wall time per engine phase, per script class and per frame at "
                      "the end (in the window, F3 shows it live)");
    command->add_flag("--bench", level->bench,
                      "Headless, with --all or --level: time the autopilot's runs (game seconds "
                      "per wall second, one core) instead of telling them");
    command->callback([o, level, one, all, bus, &status] {
        if (level->bench && (all->count() > 0 || one->count() > 0)) {
            status = benchLevels(o->content,
                                 all->count() > 0 ? std::nullopt : std::optional(level->level),
                                 level->bus, o->profile);
            return;
        }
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
