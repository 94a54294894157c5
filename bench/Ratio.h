// The benchmark harness behind `make bench`. Each benchmark measures our
// cost and the bare cost of the same work in the same run, and reports the
// ratio; the runner prints one line per benchmark, "name ratio".
#pragma once

#include <functional>
#include <string>

namespace busline::bench {

// When a benchmark runs. Peak memory figures of child processes run first,
// while this process is still small: a child spawned later inherits this
// process's high-water mark into its own peak figure at exec.
enum class RunOrder { InTurn, BeforeTheOthers };

// Registers a benchmark whose body returns our cost divided by the bare cost.
bool addRatio(std::string name, std::function<double()> measure,
              RunOrder order = RunOrder::InTurn);

// Seconds per call of `work`, the best of several rounds of `calls` calls
// (the minimum is the figure least disturbed by a busy machine).
double secondsPerCall(const std::function<void()>& work, int calls, int rounds = 15);

}  // namespace busline::bench
