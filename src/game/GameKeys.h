// What the window's game keys do, one row each:
//
//   Horn    presses "Canvas/Horn_btn", when the current scene has it
//   Pause   presses "Canvas/Pause_btn", when the current scene has it and
//           no result screen ("Canvas/Complete_Panel", "Canvas/Failed_Panel")
//           shows
//   Recover puts the bus back on the road ("Managers/Recovery"'s
//           BackOnTheRoad), when it has stood still off the road long enough
//   Camera  steps every chase camera of the scene to the next distance of
//           kCameraDistances (12 m, the scenes' own, then 18 m, then 7 m,
//           and round again); a distance not in the list steps to the first
//
// Presses go through Engine::pressPath, so a hidden or inactive button
// refuses them as it refuses a click. Installed by the Game with
// Engine::setKeyHandler.
#pragma once

#include <array>

namespace busline {

class Engine;
enum class GameKey;

class GameKeys {
  public:
    static constexpr std::array<float, 3> kCameraDistances{12.0f, 18.0f, 7.0f};

    static void handle(Engine& engine, GameKey key);
    // The distance after `distance` in kCameraDistances.
    static float nextCameraDistance(float distance);
};

}  // namespace busline
