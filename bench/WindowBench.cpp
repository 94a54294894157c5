// The window on software rendering (llvmpipe, two threads) at 1280 x 720,
// each figure against its goal (a ratio under 1 meets a "under" goal):
//   window_cold_start_vs_1s            content read, window and OpenGL up, the first menu frame
//   drawn window_frame_p50_vs_16.7ms         level 3 driven by the autopilot: the median frame
//   window_frame_p99_vs_16.7ms         its 99th percentile (goal: under 16.7 ms)
//   window_frame_worst_vs_16.7ms       its slowest frame
//   window_fps_vs_60                   frames a second (goal: at least 60, a ratio of 1 or more)
//   window_peak_memory_vs_150MB        the windowed game's peak resident memory playing level 3
// The figures themselves, with their goals, go to standard error.
#include <SDL.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

namespace busline::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kWarmUpFrames = 120;
constexpr int kMeasuredFrames = 900;
constexpr double kMemoryGoalMb = 150.0;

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

double coldStartSeconds() {
    softwareRendering();
    const auto start = Clock::now();
    GameOptions options;
    options.content = content();
    options.startScene = "MainMenu";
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
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::fprintf(stderr,
                 "window_cold_start: %.0f ms to the first menu frame (goal under 1000 ms)\n",
                 seconds * 1000.0);
    return seconds;
}

struct FrameFigures {
    double p50 = 0, p99 = 0, worst = 0, fps = 0;
};

const FrameFigures& levelThreeFrames() {
    static const FrameFigures figures = [] {
        softwareRendering();
        GameOptions options;
        options.content = content();
        options.startScene = "GamePlay";
        options.store.set("window_play_with", 3);
        openLevel(options.store, 3, 0);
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
        for (int i = 0; i < kMeasuredFrames; ++i) {
            const auto start = Clock::now();
            window->frame(1.0f / 60.0f);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        const double total = std::chrono::duration<double>(Clock::now() - all).count();
        std::sort(ms.begin(), ms.end());
        f.p50 = ms[ms.size() / 2];
        f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        f.worst = ms.back();
        f.fps = double(kMeasuredFrames) / total;
        std::fprintf(stderr,
                     "window_frame (level 3, 1280x720, llvmpipe on 2 threads, %d draw calls, %lld "
                     "triangles): p50 %.2f ms, p99 %.2f ms (goal under 16.7 ms), worst %.2f ms, "
                     "%.0f frames a second (goal 60)\n",
                     window->stats().drawCalls, window->stats().triangles, f.p50, f.p99, f.worst,
                     f.fps);
        return f;
    }();
    return figures;
}

// The windowed game as its own process, playing level 3 for 30 s of game
// time off screen and drawing its last frame; its peak resident set.
double peakMemoryMb() {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const std::string game = (self.parent_path() / "busline").string();
    const std::string shot = (fs::temp_directory_path() / "busline-bench-memory.png").string();
    const std::string folder = content().string();
    softwareRendering();
    const char* argv[] = {game.c_str(),   "play",    "--fresh", "--content",
                          folder.c_str(), "--level", "3",       "--screenshot",
                          shot.c_str(),   "--at",    "30",      nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, game.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) !=
        0) {
        std::fprintf(stderr, "window_peak_memory: cannot start %s\n", game.c_str());
        return 0.0;
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double mb = double(usage.ru_maxrss) / 1024.0;
    std::fprintf(stderr, "window_peak_memory: %.0f MB playing level 3 (goal under %.0f MB)%s\n", mb,
                 kMemoryGoalMb,
                 WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : ", but it failed");
    return mb;
}

const bool registeredCold =
    addRatio("window_cold_start_vs_1s", [] { return coldStartSeconds() / 1.0; });
const bool registeredP50 =
    addRatio("window_frame_p50_vs_16.7ms", [] { return levelThreeFrames().p50 / kBudgetMs; });
const bool registeredP99 =
    addRatio("window_frame_p99_vs_16.7ms", [] { return levelThreeFrames().p99 / kBudgetMs; });
const bool registeredWorst =
    addRatio("window_frame_worst_vs_16.7ms", [] { return levelThreeFrames().worst / kBudgetMs; });
const bool registeredFps =
    addRatio("window_fps_vs_60", [] { return levelThreeFrames().fps / 60.0; });
const bool registeredMemory =
    addRatio("window_peak_memory_vs_150MB", [] { return peakMemoryMb() / kMemoryGoalMb; });

}  // namespace
}  // namespace busline::bench
