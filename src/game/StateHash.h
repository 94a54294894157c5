// One number for the whole state of a running game, so two runs can be
// compared exactly: the scene's name, the game clock, every object in scene
// order (path, own active flag, local position and rotation by their exact
// float bits), every component on it (type, enabled, and each registered
// field through the registry's getters, in declared order), then every stored
// setting in key order. The same run twice gives the same hash; any
// difference in what the player did shows in it.
#pragma once

#include <cstdint>

namespace busline {

class Engine;

class StateHash {
  public:
    static uint64_t of(const Engine& engine);
};

}  // namespace busline
