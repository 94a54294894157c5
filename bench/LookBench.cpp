// The two picture tiers on software rendering (llvmpipe, two threads) at
// 1280 x 720, levels driven by the autopilot, timed swap to swap:
//   look_low_levelN_p50_vs_16.7ms / _p99_   the low tier (the default) on levels 3, 15, 22, 38
//   look_high_tier_extra_ms_vs_16.7ms      what the whole high tier adds to level 3's
//                                          median frame, against the frame budget
//   look_high_<part>_extra_ms_vs_low_frame  what each part of the high tier adds to the
//                                          scene's drawing alone (per-pixel light, textures,
//                                          sun shadow map, 4x multisampling, all of them),
//                                          against the low tier's scene drawing; a ratio of
//                                          costs on this machine, no frame rate of the high tier
// The figures, with the draw calls and triangles per frame (the median of
// the measured frames, the whole frame's with the screens' and the 3D
// scene's share, the buses' and people's models among them), the CPU time a
// frame costs (every thread's) and the machine's load, go to standard
// error; a measured frame that drew no world (a title card, a loading
// screen) is counted and told, as its time says nothing of the level's.
#include <algorithm>
#include <chrono>
#include <ctime>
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
#include "frontend/SceneRenderer.h"
#include "hosts/sdl/GameWindow.h"

namespace busline::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kWarmUpFrames = 90;
constexpr int kMeasuredFrames = 400;

struct Frames {
    double p50 = 0, p99 = 0;
    double cpuMs = 0;  // the process's CPU time per frame, every thread's, llvmpipe's included
};

// Less swayed by a loaded machine than the frame times: what the frame
// costs, not how long it waited for a core.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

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
    std::vector<long long> draws, sceneDraws, triangles, sceneTriangles, models;
    int worldless = 0;
    const double cpuBefore = processCpuMs();
    for (int i = 0; i < kMeasuredFrames; ++i) {
        const auto start = Clock::now();
        window->frame(1.0f / 60.0f);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        const frontend::RenderStats& stats = window->stats();
        draws.push_back(stats.drawCalls);
        sceneDraws.push_back(stats.sceneDrawCalls);
        triangles.push_back(stats.triangles);
        sceneTriangles.push_back(stats.sceneTriangles);
        models.push_back(stats.modelTriangles);
        worldless += stats.sceneTriangles == 0 ? 1 : 0;
    }
    f.cpuMs = (processCpuMs() - cpuBefore) / kMeasuredFrames;
    std::sort(ms.begin(), ms.end());
    f.p50 = ms[ms.size() / 2];
    f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    std::fprintf(stderr,
                 "look (level %d, %s tier, per frame %lld draw calls (%lld the scene's), %lld "
                 "triangles (%lld the scene's, %lld of them models)): p50 %.2f ms, p99 %.2f ms, "
                 "%.2f ms of CPU a frame, load average %.1f\n",
                 level, high ? "high" : "low", median(draws), median(sceneDraws),
                 median(triangles), median(sceneTriangles), median(models), f.p50, f.p99,
                 f.cpuMs, loadAverage());
    if (worldless > 0)
        std::fprintf(stderr, "look (level %d): %d of %d measured frames drew no world\n", level,
                     worldless, kMeasuredFrames);
    return f;
}

// The scene of level 3's frame after the warm-up, drawn again and again by
// a renderer of its own in the window's context, finished each time: the
// milliseconds per drawing for each choice of the high tier's parts.
struct PartCosts {
    double low = 0, pixelLight = 0, textures = 0, shadows = 0, multisample = 0, all = 0;
};

PartCosts measureParts() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    GameOptions options;
    options.content = std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
    options.startScene = "GamePlay";
    options.store.set("window_play_with", 3);
    openLevel(options.store, 3, 0);
    Game game(std::move(options));
    autopilot::Autopilot pilot(autopilot::onWorldRoads(game.contentFolder()));
    sdl::WindowOptions w;
    w.vsync = false;
    std::string problem;
    auto window = sdl::GameWindow::open(game.engine(), w, problem);
    PartCosts costs;
    if (!window) {
        std::fprintf(stderr, "look: no window (%s)\n", problem.c_str());
        return costs;
    }
    game.setInput(&pilot);
    game.start();
    for (int i = 0; i < kWarmUpFrames; ++i) window->frame(1.0f / 60.0f);
    const FrameView view = window->view();
    frontend::SceneRenderer renderer(frontend::GlDialect::Desktop33);
    if (!renderer.problem().empty()) {
        std::fprintf(stderr, "look: no renderer (%s)\n", renderer.problem().c_str());
        return costs;
    }
    const auto ms = [&](bool high, frontend::HighTierParts parts) {
        frontend::ViewPreference p;
        p.highQuality = high;
        p.highParts = parts;
        return 1000.0 * secondsPerCall(
                            [&] {
                                renderer.draw(view, w.width, w.height, p);
                                glFinish();
                            },
                            8, 6);
    };
    const frontend::HighTierParts none{false, false, false};
    costs.low = ms(false, none);
    costs.pixelLight = ms(true, none);
    costs.textures = ms(true, {false, true, false});
    costs.shadows = ms(true, {false, false, true});
    costs.multisample = ms(true, {true, false, false});
    costs.all = ms(true, {});
    std::fprintf(stderr,
                 "look parts (level 3 scene, %dx%d, renderer only): low %.2f ms; high with "
                 "per-pixel light %.2f, + textures %.2f, + shadow map %.2f, + 4x MSAA %.2f, all "
                 "%.2f ms; load average %.1f\n",
                 w.width, w.height, costs.low, costs.pixelLight, costs.textures, costs.shadows,
                 costs.multisample, costs.all, loadAverage());
    return costs;
}

const PartCosts& parts() {
    static const PartCosts measured = measureParts();
    return measured;
}

// What a part adds, in milliseconds, over the low tier's drawing.
double partOverLow(double PartCosts::*with, double PartCosts::*base) {
    const PartCosts& c = parts();
    return c.low > 0 ? (c.*with - c.*base) / c.low : 0.0;
}

bool registerParts() {
    struct Row {
        const char* name;
        double PartCosts::*with;
        double PartCosts::*base;
    };
    const Row rows[] = {
        {"pixel_light", &PartCosts::pixelLight, &PartCosts::low},
        {"textures", &PartCosts::textures, &PartCosts::pixelLight},
        {"shadow_map", &PartCosts::shadows, &PartCosts::pixelLight},
        {"msaa", &PartCosts::multisample, &PartCosts::pixelLight},
        {"all", &PartCosts::all, &PartCosts::low},
    };
    for (const Row& r : rows)
        addRatio(std::string("look_high_") + r.name + "_extra_ms_vs_low_frame",
                 [r] { return partOverLow(r.with, r.base); });
    return true;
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
                        registerLevel(38) && registerParts() &&
                        addRatio("look_high_tier_extra_ms_vs_16.7ms", [] {
                            return (frames(3, true).p50 - frames(3, false).p50) / kBudgetMs;
                        });

}  // namespace
}  // namespace busline::bench
