// The game's peak resident memory, each run as its own process and measured
// alone (these run before every other benchmark, while this process is still
// small: a spawned child's peak figure starts from its parent's high-water
// mark at exec, and this process's own peak is printed beside the figure):
//   window_peak_memory_vs_150MB  the windowed game off screen (llvmpipe) playing
//                                level 3 for 30 s of game time and saving its
//                                last frame, against the goal of 150 MB
//   headless_peak_memory_mb      `busline play --all --headless --bench`: every
//                                level with bus 0 in turn in one process, in MB
//                                (goal under 40)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Ratio.h"

extern char** environ;

namespace busline::bench {
namespace {

namespace fs = std::filesystem;

constexpr double kWindowGoalMb = 150.0;
constexpr double kHeadlessGoalMb = 40.0;

fs::path content() {
    return fs::path(__FILE__).parent_path().parent_path() / "content";
}

double ownPeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Runs `busline` with `arguments` (its output to /dev/null) and returns its
// peak resident set in MB, or 0 when it could not start.
double childPeakMb(const char* what, std::vector<std::string> arguments, double goalMb) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const std::string game = (self.parent_path() / "busline").string();
    arguments.insert(arguments.begin(), game);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    const double parentMb = ownPeakMb();
    pid_t child = 0;
    const int started = posix_spawn(&child, game.c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (started != 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", what, game.c_str());
        return 0.0;
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double mb = double(usage.ru_maxrss) / 1024.0;
    std::fprintf(stderr,
                 "%s: %.0f MB, the child's own peak (goal under %.0f MB; this process had "
                 "reached %.0f MB when it started it)%s\n",
                 what, mb, goalMb, parentMb,
                 WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : ", but it failed");
    return mb;
}

double windowPeakMb() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    const std::string shot = (fs::temp_directory_path() / "busline-bench-memory.png").string();
    return childPeakMb("window_peak_memory (level 3 in a window, 30 s of game time)",
                       {"play", "--fresh", "--content", content().string(), "--level", "3",
                        "--screenshot", shot, "--at", "30"},
                       kWindowGoalMb);
}

double headlessPeakMb() {
    return childPeakMb("headless_peak_memory (every level headless with bus 0, in turn)",
                       {"play", "--all", "--headless", "--bench", "--content", content().string()},
                       kHeadlessGoalMb);
}

const bool registered =
    addRatio(
        "window_peak_memory_vs_150MB", [] { return windowPeakMb() / kWindowGoalMb; },
        RunOrder::BeforeTheOthers) &&
    addRatio("headless_peak_memory_mb", headlessPeakMb, RunOrder::BeforeTheOthers);

}  // namespace
}  // namespace busline::bench
