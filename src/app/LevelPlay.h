// `busline play --level N --bus B --headless [--blind | --monkey SEED [--seconds S]] [--record FILE]`
// and `busline play --all --headless`: one level played by the autopilot
// (or by a seeded monkey), told by the narrator and closed by one outcome
// line (which ends with the health left in a level that shows a health bar);
// or every level with every bus, each in its own process, as a table.
#pragma once

#include <string>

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

int playLevel(const LevelPlayOptions& options);
int playAllLevels(const LevelPlayOptions& options);

}  // namespace busline::app
