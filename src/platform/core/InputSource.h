// The player as a stream of data. Whoever plays (a person at a window, the
// autopilot, a replay file, a scenario) is an InputSource; the engine asks it
// for the input of every physics step, and nothing else the player does
// reaches the game. A frame that runs no physics step (a paused game) asks
// once for the frame, so the player can still press resume.
#pragma once

#include <string>
#include <vector>

#include "platform/core/DriveInput.h"

namespace busline {

class Engine;

// Keys a window sends besides driving; the game decides what each does,
// except CloseAd, which closes the full-screen ad (the engine's own service).
enum class GameKey { Horn, Pause, Camera, CloseAd, Recover };

struct StepInput {
    DriveInput drive;
    // On-screen buttons pressed during this step, by object path in the
    // current scene ("Canvas/Start_btn"), in the order pressed.
    std::vector<std::string> presses;
    std::vector<GameKey> keys;
    bool operator==(const StepInput&) const = default;
};

class InputSource {
  public:
    virtual ~InputSource() = default;
    // Fills `out` (which arrives empty) with the input of the coming step.
    // `engine` is what the player can see; a source never changes it.
    virtual void poll(const Engine& engine, StepInput& out) = 0;
};

// Something on screen the player can press. A press is refused (false) when
// the thing is hidden or not interactable.
class Pressable {
  public:
    virtual ~Pressable() = default;
    virtual bool press() = 0;
};

}  // namespace busline
