// The autopilot playing level 3 with bus 0 headless on the game's own content
// (the world built from the level's description), physics on, one core:
//   level_realtime_factor   game seconds played per wall second, higher is better
// From the level's first frame to its complete screen; loading the scene is
// not counted.
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "Ratio.h"
#include "autopilot/Autopilot.h"
#include "autopilot/WorldRoad.h"
#include "game/Game.h"
#include "game/LevelRun.h"

namespace busline::bench {
namespace {

constexpr int kLevel = 3;
constexpr int kRounds = 3;

double gameSecondsPerWallSecond() {
    GameOptions options;
    options.content = std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
    options.startScene = "GamePlay";
    options.frameTime = 0.02;
    Game game(std::move(options));
    openLevel(game.engine().store(), kLevel, 0);
    autopilot::Autopilot pilot(autopilot::onWorldRoads(game.contentFolder()));
    game.setInput(&pilot);
    LevelRun level(
        game.engine(), [&] { game.start(); }, [&] { game.frame(); });
    const auto start = std::chrono::steady_clock::now();
    const LevelOutcome outcome = level.play();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome.completed && wall > 0.0 ? outcome.gameTime / wall : 0.0;
}

const bool registered = addRatio("level_realtime_factor", [] {
    double best = 0.0;
    for (int r = 0; r < kRounds; ++r) best = std::max(best, gameSecondsPerWallSecond());
    return best;
});

}  // namespace
}  // namespace busline::bench
