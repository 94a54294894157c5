// The window on software rendering (llvmpipe, two threads) at 1280 x 720,
// each figure against its goal (a ratio under 1 meets a "under" goal):
//   window_cold_start_vs_1s            from nothing to the first interactive menu frame: content
//                                      read, window and OpenGL up, the title card drawn, a key
//                                      pressed at once, the menu built and drawn
//   window_frame_p50_vs_16.7ms         levels 3, 15, 22 and 38, each driven by the autopilot,
//                                      frames timed swap to swap: the worst level's median frame
//   window_frame_p99_vs_16.7ms         the worst level's 99th percentile (goal: at most 16.7 ms)
//   window_frame_worst_vs_16.7ms       the slowest frame of all
//   window_fps_vs_60                   the slowest level's frames a second (goal: at least 60, a
//                                      ratio of 1 or more)
// The figures themselves, level by level with the machine's load average, go
// to standard error.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "Ratio.h"
#include "autopilot/Autopilot.h"
#include "autopilot/WorldRoad.h"
#include "game/Game.h"
#include "game/LevelRun.h"
#include "hosts/sdl/GameWindow.h"

namespace busline::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kWarmUpFrames = 60;
constexpr int kMeasuredFrames = 600;
constexpr int kMeasuredLevels[] = {3, 15, 22, 38};

fs::path content() {
    return fs::path(__FILE__).parent_path().parent_path() / "content";
}

void softwareRendering() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "2", 0);
}

sdl::WindowOptions timedWindow() {
    sdl::WindowOptions w;
    w.vsync = false;
    w.finishFrames = true;
    return w;
}

// A key pressed on the keyboard, as SDL hands it to the window.
void pressSpace() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_SPACE;
        e.key.keysym.scancode = SDL_SCANCODE_SPACE;
        SDL_PushEvent(&e);
    }
}

double coldStartSeconds() {
    softwareRendering();
    const auto start = Clock::now();
    auto msSinceStart = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    GameOptions options;
    options.content = content();
    options.store.set("window_play_with", 3);
    Game game(std::move(options));
    std::string problem;
    auto window = sdl::GameWindow::open(game.engine(), timedWindow(), problem);
    if (!window) {
        std::fprintf(stderr, "window_cold_start: no window (%s)\n", problem.c_str());
        return 0.0;
    }
    game.setInput(&window->input());
    game.start();
    window->frame(1.0f / 60.0f);
    const double card = msSinceStart();
    pressSpace();
    for (int frame = 0; frame < 600 && window->view().scene != "MainMenu"; ++frame)
        window->frame(1.0f / 60.0f);
    const double ms = msSinceStart();
    std::fprintf(stderr,
                 "window_cold_start: %.0f ms from nothing (content read, window and OpenGL up) to "
                 "the first interactive menu frame, a key pressed as soon as the title card "
                 "stood at %.0f ms (goal under 1000 ms)\n",
                 ms, card);
    return window->view().scene == "MainMenu" ? ms / 1000.0 : 0.0;
}

struct FrameFigures {
    double p50 = 0, p99 = 0, worst = 0, fps = 0;
};

// The machine's load average over the last minute, as the kernel counts it.
double loadAverage() {
    double load = -1.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1.0;
        std::fclose(f);
    }
    return load;
}

// One level driven by the autopilot in the window, each frame timed from the
// end of one buffer swap (and glFinish) to the end of the next.
FrameFigures levelFrames(int level) {
    GameOptions options;
    options.content = content();
    options.startScene = "GamePlay";
    options.store.set("window_play_with", 3);
    openLevel(options.store, level, 0);
    Game game(std::move(options));
    autopilot::Autopilot pilot(autopilot::onWorldRoads(game.contentFolder()));
    std::string problem;
    auto window = sdl::GameWindow::open(game.engine(), timedWindow(), problem);
    FrameFigures f;
    if (!window) {
        std::fprintf(stderr, "window_frame: no window (%s)\n", problem.c_str());
        return f;
    }
    game.setInput(&pilot);
    game.start();
    for (int i = 0; i < kWarmUpFrames; ++i) window->frame(1.0f / 60.0f);
    std::vector<double> ms;
    const auto all = Clock::now();
    auto swapped = all;
    for (int i = 0; i < kMeasuredFrames; ++i) {
        window->frame(1.0f / 60.0f);
        const auto now = Clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(now - swapped).count());
        swapped = now;
    }
    const double total = std::chrono::duration<double>(Clock::now() - all).count();
    std::sort(ms.begin(), ms.end());
    f.p50 = ms[ms.size() / 2];
    f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    f.worst = ms.back();
    f.fps = double(kMeasuredFrames) / total;
    std::fprintf(stderr,
                 "window_frame level %d (1280x720, llvmpipe on 2 threads, %d draw calls, %lld "
                 "triangles, swap to swap): p50 %.2f ms, p99 %.2f ms, worst %.2f ms, %.0f frames "
                 "a second; load average %.1f\n",
                 level, window->stats().drawCalls, window->stats().triangles, f.p50, f.p99,
                 f.worst, f.fps, loadAverage());
    return f;
}

// The slowest of the measured levels: the worst p50, p99 and frame, the
// lowest frame rate.
const FrameFigures& windowFrames() {
    static const FrameFigures figures = [] {
        softwareRendering();
        FrameFigures slowest{0, 0, 0, 1e30};
        for (int level : kMeasuredLevels) {
            const FrameFigures f = levelFrames(level);
            slowest.p50 = std::max(slowest.p50, f.p50);
            slowest.p99 = std::max(slowest.p99, f.p99);
            slowest.worst = std::max(slowest.worst, f.worst);
            slowest.fps = std::min(slowest.fps, f.fps);
        }
        std::fprintf(stderr,
                     "window_frame, the slowest of levels 3, 15, 22, 38: p50 %.2f ms, p99 %.2f ms "
                     "(goal at most 16.7 ms), worst %.2f ms, %.0f frames a second (goal 60); load "
                     "average %.1f\n",
                     slowest.p50, slowest.p99, slowest.worst, slowest.fps, loadAverage());
        return slowest;
    }();
    return figures;
}

const bool registeredCold =
    addRatio("window_cold_start_vs_1s", [] { return coldStartSeconds() / 1.0; });
const bool registeredP50 =
    addRatio("window_frame_p50_vs_16.7ms", [] { return windowFrames().p50 / kBudgetMs; });
const bool registeredP99 =
    addRatio("window_frame_p99_vs_16.7ms", [] { return windowFrames().p99 / kBudgetMs; });
const bool registeredWorst =
    addRatio("window_frame_worst_vs_16.7ms", [] { return windowFrames().worst / kBudgetMs; });
const bool registeredFps =
    addRatio("window_fps_vs_60", [] { return windowFrames().fps / 60.0; });

}  // namespace
}  // namespace busline::bench
