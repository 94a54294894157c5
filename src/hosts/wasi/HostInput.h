// The player of a host that runs the module's loop itself (the browser):
// the host sends its input events, this holds the drive they add up to and
// hands the presses and keys to the next physics step, once each.
#pragma once

#include <string>
#include <vector>

#include "platform/core/InputSource.h"

namespace busline::wasi {

// What an input event sets; the numbers are the module's interface.
enum class InputKind { Throttle = 0, Brake = 1, Steer = 2, Handbrake = 3, Boost = 4, Key = 5 };

class HostInput : public InputSource {
  public:
    // One event: an axis's value (throttle and brake 0..1, steer -1..1), a
    // switch held (value non-zero) or let go, or a game key (code: GameKey).
    // False when the kind or code is not one of the interface's.
    bool event(int kind, int code, float value);
    // A press of the on-screen button at `path` in the current scene.
    void press(std::string path) { presses_.push_back(std::move(path)); }

    void poll(const Engine& engine, StepInput& out) override;

  private:
    DriveInput drive_;
    std::vector<std::string> presses_;
    std::vector<GameKey> keys_;
};

}  // namespace busline::wasi
