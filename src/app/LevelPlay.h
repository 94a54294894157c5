// `busline play --level N --bus B --headless [--monkey SEED [--seconds S]] [--record FILE]`
// and `busline play --all --headless`: one level played by the autopilot
// (or by a seeded monkey), told by the narrator and closed by one outcome
// line; or every level with every bus, each in its own process, as a table.
#pragma once

#include "app/LevelPlayOptions.h"

namespace busline::app {

int playLevel(const LevelPlayOptions& options);
int playAllLevels(const LevelPlayOptions& options);

}  // namespace busline::app
