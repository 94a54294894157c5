// The autopilot playing level 3 with bus 0 headless on the game's own content
// (the world built from the level's description), physics on, one core:
//   level_realtime_factor   game seconds played per wall second, higher is better
// From the level's first frame to its complete screen: loading the scene is
// timed apart (perf::LevelTiming) and not counted here.
#include <algorithm>
#include <filesystem>

#include "Ratio.h"
#include "perf/LevelTiming.h"

namespace busline::bench {
namespace {

constexpr int kLevel = 3;
constexpr int kRounds = 3;

double gameSecondsPerWallSecond() {
    const perf::LevelTiming timing = perf::timeLevel(
        std::filesystem::path(__FILE__).parent_path().parent_path() / "content", kLevel, 0);
    return timing.outcome.completed ? timing.realtimeFactor() : 0.0;
}

const bool registered = addRatio("level_realtime_factor", [] {
    double best = 0.0;
    for (int r = 0; r < kRounds; ++r) best = std::max(best, gameSecondsPerWallSecond());
    return best;
});

}  // namespace
}  // namespace busline::bench
