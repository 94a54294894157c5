// The options of headless play, and the one table of them that both the
// native command line and a host without its command-line library read.
#pragma once

#include <string>
#include <vector>

#include "platform/services/CommandLine.h"

namespace busline::app {

// The garage's buses, the same positions as the gameplay scene's bus list.
constexpr int kGarageBuses = 4;

struct LevelPlayOptions {
    int level = 3;
    int bus = 0;
    bool all = false;
    bool oneBus = false;  // --all with --bus: that bus alone
    int jobs = 0;         // --all: levels played at once; 0: half the cores, at most 6
    bool paced =
        false;  // --all: a run done in under 60 s or over 200 s, or with under 60 s left, fails
    long long monkey = -1;   // a seed: random input instead of the autopilot
    double seconds = 120.0;  // of game time the monkey plays
    bool quiet = false;
    bool headless = true;
    std::string content;
    std::string dataDir;   // empty: settings in memory
    std::string record;    // a file to record the run in; empty: none
    bool bench = false;    // time the runs instead of telling them (LevelBench.h)
    bool blind = false;    // the autopilot ignores what is on the road (Autopilot.h)
    bool profile = false;  // print where the time went at the end (Profiler.h)
};

// The rows of `busline play` that headless play reads, bound to `options`.
std::vector<CommandOption> levelPlayOptionTable(LevelPlayOptions& options);

}  // namespace busline::app
