// `busline play [--fresh | --data-dir DIR] [--quiet] [--content DIR]`
//
// Plays the game headless on its own content: an autopilot drives the road of
// level 3 (DemoRoad) one frame at a time and a narrator tells what changes.
// It ends by itself, every wait of the road being bounded, and exits with 0
// only when the road was completed: level 3 played through to "Next" and
// level 4 loaded, with no content error on the way.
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
#include <memory>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/DemoRoad.h"
#include "app/LevelPlay.h"
#include "game/GameContent.h"
#include "game/GameScripts.h"
#include "app/Narrator.h"
#include "harness/HeadlessRunner.h"
#include "progress/StoredKeys.h"

namespace busline::app {

namespace {

namespace fs = std::filesystem;

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr const char* kCountdownLabel = "Canvas/Timer";
constexpr int kRoadLevel = 3;
constexpr int kNextLevel = kRoadLevel + 1;
// Mode 1's counter that opens the buttons of levels 0 to 3.
constexpr int kDemoOpenButtons = kRoadLevel + 1;

struct PlayOptions {
    std::string dataDir;
    std::string content;
    bool fresh = false;
    bool quiet = false;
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
std::string shortfall(Engine& engine, const Autopilot& autopilot, bool drove,
                      const std::vector<int>& levels) {
    if (!drove) return autopilot.failure();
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
}

int play(const PlayOptions& o) {
    GameContent content(GameContent::locate(o.content));
    std::vector<std::string> problems;
    if (!content.read(problems)) {
        for (const std::string& p : problems) std::cerr << p << '\n';
        return 1;
    }
    HeadlessRunner runner(registerGameScripts, openStore(o));
    runner.setFrameTime(kFrameTime);
    Engine& engine = runner.engine();
    Narrator narrator(engine, o.quiet ? nullptr : &std::cout, kCountdownLabel);
    std::vector<int> levels;
    content.install(
        engine,
        [&](const Scene& scene) {
            narrator.sceneBuilt(scene);
            if (scene.name() == "GamePlay") levels.push_back(engine.store().get(keys::kLevel));
        },
        problems);
    for (const std::string& p : problems) std::cerr << p << '\n';
    if (!o.quiet) {
        std::cout << "Busline, headless: the road of level " << kRoadLevel
                  << " from the menu to level " << kNextLevel
                  << "\n  content: " << content.folder().string()
                  << "\n  settings: " << storeWords(engine.store()) << "\n\n";
    }
    Autopilot autopilot(runner, narrator);
    const bool drove = autopilot.drive(levelThreeRoad());
    narrator.finish();
    const std::string missing = shortfall(engine, autopilot, drove, levels);
    summarise(engine, missing, levels, narrator, o.fresh);
    if (engine.store().everySaveFailed()) std::cerr << "Every save failed: no progress was kept.\n";
    return missing.empty() && !engine.store().everySaveFailed() ? 0 : 1;
}

}  // namespace

void addPlayCommand(CLI::App& app, int& status) {
    auto* command = app.add_subcommand(
        "play", "Play the road of level 3 headless, from the menu on into level 4, and tell it");
    auto o = std::make_shared<PlayOptions>();
    auto* fresh = command->add_flag(
        "--fresh", o->fresh,
        "Play on settings in memory (a demo player), leaving the stored progress alone");
    command->add_option("--data-dir", o->dataDir, "Folder of the settings (default: the player's)")
        ->excludes(fresh);
    command->add_flag("--quiet", o->quiet, "Print only the closing summary");
    command->add_option("--content", o->content, "The game's content folder (default: content)");
    auto level = std::make_shared<LevelPlayOptions>();
    auto* one =
        command->add_option("--level", level->level, "Play this level (0 to 39) by the autopilot");
    command->add_option("--bus", level->bus, "With this bus of the garage (default 0)");
    auto* all =
        command->add_flag("--all", level->all, "Play every level with every bus, as a table");
    command->add_option("--monkey", level->monkey,
                        "Random input from this seed instead of the autopilot");
    command->add_option("--seconds", level->seconds, "Game seconds the monkey plays (default 120)");
    command->add_option("--record", level->record, "Record the level's run in this file, for busline replay");
    command->add_flag("--headless", level->headless, "No window (the only way there is so far)");
    command->callback([o, level, one, all, &status] {
        level->quiet = o->quiet;
        level->content = o->content;
        level->dataDir = o->dataDir;
        if (all->count() > 0)
            status = playAllLevels(*level);
        else if (one->count() > 0)
            status = playLevel(*level);
        else
            status = play(*o);
    });
}

}  // namespace busline::app
