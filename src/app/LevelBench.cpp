/*
 * Times the autopilot's play of one level or of the whole table, one run after another.
 * benchLevels settles which levels and bus to run, hands each to perf::timeLevel, and prints the
 * row straight away, so a long table fills in as it goes. The timings are gathered in level order
 * and summed up at the end, where printSummary sorts a copy of its own. The exit status comes from
 * the outcomes alone; speed does not affect it.
 */
#include "app/LevelBench.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/GameContent.h"
#include "perf/LevelTiming.h"
#include "platform/core/Profiler.h"

namespace busline::app {

namespace {

constexpr int kLevels = 40;
// Takes the place of the caller's bus when the whole table is timed.
constexpr int kTableBus = 0;

void printRow(const perf::LevelTiming& t) {
    std::printf("%-5d %-3d  %-9s %8.2f s %8.1f %8.3f %9.0f\n", t.level, t.bus,
                t.outcome.completed ? "complete" : "failed", t.outcome.gameTime,
                t.loadSeconds * 1000.0, t.playSeconds, t.realtimeFactor());
    if (!t.outcome.completed) std::printf("      (%s)\n", t.outcome.reason.c_str());
    // Output to a pipe or file is held back in blocks, so without the flush a finished row could
    // stay unseen while later levels run.
    std::fflush(stdout);
}

// Needs at least one timing, for front() and the median's index; benchLevels gives 1 or 40. Sorted
// slowest first, 40 timings put the median at index 20, the faster of the middle two.
void printSummary(std::vector<perf::LevelTiming> timings) {
    std::sort(timings.begin(), timings.end(),
              [](const auto& a, const auto& b) { return a.realtimeFactor() < b.realtimeFactor(); });
    const perf::LevelTiming& slowest = timings.front();
    const perf::LevelTiming& median = timings[timings.size() / 2];
    const perf::LevelTiming& fastest = timings.back();
    std::printf(
        "realtime factor over %zu levels (game seconds per wall second, higher is better): "
        "min %.0f (level %d), median %.0f (level %d), max %.0f (level %d)\n",
        timings.size(), slowest.realtimeFactor(), slowest.level, median.realtimeFactor(),
        median.level, fastest.realtimeFactor(), fastest.level);
    const auto longestLoad = std::max_element(
        timings.begin(), timings.end(),
        [](const auto& a, const auto& b) { return a.loadSeconds < b.loadSeconds; });
    std::printf("longest load to a playable level: %.1f ms (level %d)\n",
                longestLoad->loadSeconds * 1000.0, longestLoad->level);
}

}  // namespace

int benchLevels(const std::string& content, std::optional<int> level, int bus, bool profile) {
    const auto folder = GameContent::locate(content);
    std::vector<int> levels;
    if (level) {
        levels.push_back(*level);
    } else {
        for (int l = 0; l < kLevels; ++l) levels.push_back(l);
        bus = kTableBus;
    }
    std::printf("%-5s %-3s  %-9s %10s %8s %8s %9s\n", "level", "bus", "outcome", "game time",
                "load ms", "wall s", "factor");
    std::vector<perf::LevelTiming> timings;
    for (int l : levels) {
        // A new profiler for each level keeps the printed tables from adding up over the runs.
        Profiler profiler;
        timings.push_back(perf::timeLevel(folder, l, bus, profile ? &profiler : nullptr));
        printRow(timings.back());
        if (profile) std::printf("\n%s\n", Profile::table(profiler.profile()).c_str());
    }
    printSummary(timings);
    const bool allCompleted = std::all_of(timings.begin(), timings.end(),
                                          [](const auto& t) { return t.outcome.completed; });
    return allCompleted ? 0 : 1;
}

}  // namespace busline::app
