/*
 * Sets up a fresh game with a chosen level and bus, lets the autopilot drive it and splits the
 * wall time into loading and playing. The split comes from the start callback given to LevelRun,
 * which takes one time before game.start() and one after it.
 */
#include "perf/LevelTiming.h"

#include <chrono>

#include "autopilot/Autopilot.h"
#include "autopilot/WorldRoad.h"
#include "game/Game.h"

namespace busline::perf {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameTime = 0.02;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

double LevelTiming::realtimeFactor() const {
    // With no play time measured the factor is 0 instead of a division by zero; 120 game seconds
    // in 2 wall seconds give 60.
    return playSeconds > 0.0 ? outcome.gameTime / playSeconds : 0.0;
}

LevelTiming timeLevel(const std::string& content, int level, int bus,
                      Profiler* profiler) {
    GameOptions options;
    options.content = content;
    options.startScene = "GamePlay";
    options.frameTime = kFrameTime;
    Game game(std::move(options));
    // The level and bus go into the store before the run starts the game.
    openLevel(game.engine().store(), level, bus);
    autopilot::Autopilot pilot(autopilot::onWorldRoads(game.contentFolder()));
    game.setInput(&pilot);
    game.engine().setProfiler(profiler);

    LevelTiming timing;
    timing.level = level;
    timing.bus = bus;
    Clock::time_point asked, playable;
    LevelRun run(
        game.engine(),
        [&] {
            asked = Clock::now();
            game.start();
            playable = Clock::now();
        },
        [&] { game.frame(); });
    timing.outcome = run.play();
    const Clock::time_point ended = Clock::now();
    timing.loadSeconds = secondsBetween(asked, playable);
    timing.playSeconds = secondsBetween(playable, ended);
    return timing;
}

}  // namespace busline::perf
