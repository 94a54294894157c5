// The rules on saved progress that more than one script applies: reading
// the chosen level and bus safely, the unlock rule of the level modes, and
// points arithmetic that cannot overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/services/SaveMerge.h"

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

// How a save merges each stored key with what another game on the same
// store saved meanwhile (SaveMerge.h): "Points" by the change this game made,
// the unlock counters and bus ownership as the larger, every choice ("level",
// "BusNo", "music_on", "IsNext", the window's settings) as the last writer's.
MergeRule mergeRuleOf(std::string_view key);

// A level the player has opened, as the menu's level buttons show it: the
// counter of a mode opens that many buttons from the mode's first level, and
// runs on into the next mode's. A counter not yet set counts as the menu's
// first value, 1.
bool levelIsOpen(const SettingsStore& store, int level);
// Bus 0 is always owned; another when its "BusNIsUnlock" is 1.
bool busIsOwned(const SettingsStore& store, int bus);

// Sums and differences of points, held at the 32-bit limits.
int32_t addPoints(int32_t balance, int32_t amount);
int32_t subtractPoints(int32_t balance, int32_t amount);

}  // namespace progress
}  // namespace busline
