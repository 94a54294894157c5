// How fast the game plays a whole level: the autopilot plays one level with
// one bus on the game's own content (physics on, every script live, no
// narrator, no window), and the wall clock times the scene load and the run.
// `busline play --bench` and the benchmarks measure with it, so both time
// what a player runs.
#pragma once


#include "game/LevelRun.h"
#include "platform/core/Profiler.h"

namespace busline::perf {

struct LevelTiming {
    int level = 0;
    int bus = 0;
    LevelOutcome outcome;
    // Wall seconds from asking for "GamePlay" until its first frame has run
    // (the scene built, started and playable).
    double loadSeconds = 0.0;
    // Wall seconds of the frames after that, to the level's end.
    double playSeconds = 0.0;

    // Game seconds played per wall second; higher is better.
    double realtimeFactor() const;
};

// Plays `level` with `bus` from the content folder `content` on a fresh game
// in this process; `profiler`, when given, is attached to its engine.
LevelTiming timeLevel(const std::string& content, int level, int bus,
                      Profiler* profiler = nullptr);

}  // namespace busline::perf
