// A level started as the menu starts it: the store says which level and
// bus were chosen, with the level's button open in its mode and the bus
// owned, and the gameplay scene is loaded straight away (as the menu does
// three seconds after a level button).
#pragma once

#include <string>

#include "platform/services/SettingsStore.h"

namespace busline {

inline constexpr const char* kGamePlayScene = "GamePlay";

// Stores what the menu would: the level and bus chosen, the level's button
// open in its mode, the bus owned. Counters already higher stay.
void openLevel(SettingsStore& store, int level, int bus);

// For a player whose progress is stored: chooses the level and bus as the
// menu would, granting nothing (a new player's counters get the menu's first
// values). Empty when chosen, else why not: a level the player has not
// opened or a bus not owned.
std::string chooseStoredLevel(SettingsStore& store, int level, int bus);

// A player who lives in memory, for a demo that never touches the stored
// progress: mode 1's buttons open up to level 3 (`play --fresh`).
SettingsStore demoStore();

// Readies `store` for level `level` with bus `bus`, as `play --level` does in
// a window: a player in memory (a demo) is given the level and the bus; a
// stored player plays only what they have (chooseStoredLevel). Empty when
// ready, else why not.
std::string prepareLevel(SettingsStore& store, int level, int bus);

}  // namespace busline
