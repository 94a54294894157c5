// Every level of the game played by the autopilot with bus 0, one after
// another on one core, physics on and every script live:
//   levels_realtime_factor_min     game seconds per wall second of the slowest
//                                  level; higher is better, the goal is 500
//   levels_realtime_factor_median  the same, of the median level
//   levels_realtime_factor_max     the same, of the fastest level
//   level_load_to_playable_ms      wall milliseconds from asking for "GamePlay"
//                                  to its first frame, the slowest level
// Each level is played twice and its faster run kept (the figure least
// disturbed by a busy machine).
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "Ratio.h"
#include "perf/LevelTiming.h"

namespace busline::bench {
namespace {

constexpr int kLevels = 40;
constexpr int kBus = 0;
constexpr int kRounds = 2;

struct Figures {
    std::vector<double> factors;  // sorted
    double slowestLoad = 0.0;
};

const Figures& figures() {
    static const Figures measured = [] {
        const auto content =
            std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
        Figures f;
        for (int level = 0; level < kLevels; ++level) {
            double factor = 0.0;
            double load = 1e30;
            for (int r = 0; r < kRounds; ++r) {
                const perf::LevelTiming t = perf::timeLevel(content, level, kBus);
                factor = std::max(factor, t.realtimeFactor());
                load = std::min(load, t.loadSeconds);
            }
            f.factors.push_back(factor);
            f.slowestLoad = std::max(f.slowestLoad, load);
        }
        std::sort(f.factors.begin(), f.factors.end());
        return f;
    }();
    return measured;
}

const bool registered =
    addRatio("levels_realtime_factor_min", [] { return figures().factors.front(); }) &&
    addRatio("levels_realtime_factor_median",
             [] { return figures().factors[figures().factors.size() / 2]; }) &&
    addRatio("levels_realtime_factor_max", [] { return figures().factors.back(); }) &&
    addRatio("level_load_to_playable_ms", [] { return figures().slowestLoad * 1000.0; });

}  // namespace
}  // namespace busline::bench
