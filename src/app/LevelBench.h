// `busline play --all --headless --bench [--content DIR]` and
// `busline play --level N [--bus B] --headless --bench [--profile]`: the levels played by
// the autopilot one after another in this process (one core, no narrator, no
// window), each timed on the wall clock, as a table of game seconds per wall
// second with the minimum, median and maximum over the levels, and the time
// from asking for a level to playing it; --profile adds each level's profile.
#pragma once

#include <optional>
#include <string>

namespace busline::app {

// Every level with bus 0 when `level` is empty, else that one level with
// `bus`. Exits with 0 when every level played completed.
int benchLevels(const std::string& content, std::optional<int> level, int bus, bool profile);

}  // namespace busline::app
