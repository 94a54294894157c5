// The rules on saved progress that more than one script applies: reading
// the chosen level and bus safely, the unlock rule of the level modes, and
// points arithmetic that cannot overflow.
#pragma once

#include <cstddef>
#include <cstdint>

namespace busline {

class Engine;
class SettingsStore;

namespace progress {

inline constexpr int kLevelCount = 40;

// Modes: 1 is levels 0 to 9, 2 is 10 to 24, 3 is 25 to 39; 0 for anything else.
int modeOf(int level);

// The stored "level". A damaged or hand-edited value outside 0 to 39 is
// reported (once per scene load) and read as 0, the same by every script.
int storedLevel(Engine& engine);
// The same level read without reporting, for whoever prepares the level
// before its scripts run (the scene loader building only that one).
int levelToPlay(const SettingsStore& store);
// The stored "BusNo", checked against the scene's bus count the same way.
int storedBus(Engine& engine, size_t busCount);

// Completing `level` raises its mode's counter by one when the level is the
// furthest open one (or beyond it), and saves at once. Returns whether it rose.
bool raiseUnlockCounter(SettingsStore& store, int level);

// Sums and differences of points, held at the 32-bit limits.
int32_t addPoints(int32_t balance, int32_t amount);
int32_t subtractPoints(int32_t balance, int32_t amount);

}  // namespace progress
}  // namespace busline
