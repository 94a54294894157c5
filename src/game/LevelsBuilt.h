// Which levels a load of "GamePlay" builds from their descriptions: the one
// the store says is played, and any a caller names besides it. Every other
// level stays a placeholder (its object, hidden, with its start and
// instructions), so starting a level costs that level alone.
#pragma once

#include <set>

#include "platform/content/SceneFile.h"

namespace busline {

// `alsoBuilt` names levels built besides the stored one; -1 in it builds all.
GeneratedChoice levelsBuilt(const SettingsStore& store, const std::set<int>& alsoBuilt = {});

// For SceneFile::factory: the choice made afresh from the store at each load.
std::function<GeneratedChoice(const Engine&)> levelsBuiltAtLoad(std::set<int> alsoBuilt = {});

}  // namespace busline
