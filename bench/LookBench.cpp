// The two picture tiers on software rendering (llvmpipe, two threads) at
// 1280 x 720, levels driven by the autopilot, timed swap to swap:
//   look_low_levelN_p50_vs_16.7ms / _p99_   the low tier (the default) on levels 3, 15, 22, 38
//   look_high_msaa_extra_ms_vs_16.7ms      what the high tier's 4x multisampling adds to
//                                          level 3's median frame, against the frame budget
// The figures, with the draw calls and triangles per frame (the median of
// the measured frames, the buses' and people's models among them) and the
// machine's load, go to standard error; a measured frame that drew no world
// (a title card, a loading screen) is counted and told, as its time says
// nothing of the level's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "Ratio.h"
#include "autopilot/Autopilot.h"
#include "autopilot/WorldRoad.h"
#include "game/Game.h"
#include "game/LevelRun.h"
#include "hosts/sdl/GameWindow.h"

namespace busline::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kWarmUpFrames = 90;
constexpr int kMeasuredFrames = 400;

struct Frames {
    double p50 = 0, p99 = 0;
};

double loadAverage() {
    double one = 0.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1) one = 0.0;
        std::fclose(f);
    }
    return one;
}

long long median(std::vector<long long> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Frames measure(int level, bool high) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    GameOptions options;
    options.content = std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
    options.startScene = "GamePlay";
    options.store.set("window_play_with", 3);
    options.store.set("window_quality", high ? 1 : 0);
    openLevel(options.store, level, 0);
    Game game(std::move(options));
    autopilot::Autopilot pilot(autopilot::onWorldRoads(game.contentFolder()));
    sdl::WindowOptions w;
    w.vsync = false;
    w.finishFrames = true;
    std::string problem;
    auto window = sdl::GameWindow::open(game.engine(), w, problem);
    Frames f;
    if (!window) {
        std::fprintf(stderr, "look: no window (%s)\n", problem.c_str());
        return f;
    }
    game.setInput(&pilot);
    game.start();
    for (int i = 0; i < kWarmUpFrames; ++i) window->frame(1.0f / 60.0f);
    std::vector<double> ms;
    std::vector<long long> draws, triangles, models;
    int worldless = 0;
    for (int i = 0; i < kMeasuredFrames; ++i) {
        const auto start = Clock::now();
        window->frame(1.0f / 60.0f);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        const frontend::RenderStats& stats = window->stats();
        draws.push_back(stats.drawCalls);
        triangles.push_back(stats.triangles);
        models.push_back(stats.modelTriangles);
        worldless += stats.triangles == 0 ? 1 : 0;
    }
    std::sort(ms.begin(), ms.end());
    f.p50 = ms[ms.size() / 2];
    f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    std::fprintf(stderr,
                 "look (level %d, %s tier, per frame %lld draw calls, %lld triangles, %lld of "
                 "them models): p50 %.2f ms, p99 %.2f ms, load average %.1f\n",
                 level, high ? "high" : "low", median(draws), median(triangles), median(models),
                 f.p50, f.p99, loadAverage());
    if (worldless > 0)
        std::fprintf(stderr, "look (level %d): %d of %d measured frames drew no world\n", level,
                     worldless, kMeasuredFrames);
    return f;
}

const Frames& frames(int level, bool high) {
    static std::map<std::pair<int, bool>, Frames> measured;
    const auto key = std::make_pair(level, high);
    const auto it = measured.find(key);
    if (it != measured.end()) return it->second;
    return measured[key] = measure(level, high);
}

bool registerLevel(int level) {
    const std::string stem = "look_low_level" + std::to_string(level);
    return addRatio(stem + "_p50_vs_16.7ms",
                    [level] { return frames(level, false).p50 / kBudgetMs; }) &&
           addRatio(stem + "_p99_vs_16.7ms",
                    [level] { return frames(level, false).p99 / kBudgetMs; });
}

const bool registered = registerLevel(3) && registerLevel(15) && registerLevel(22) &&
                        registerLevel(38) && addRatio("look_high_msaa_extra_ms_vs_16.7ms", [] {
                            return (frames(3, true).p50 - frames(3, false).p50) / kBudgetMs;
                        });

}  // namespace
}  // namespace busline::bench
