/*
 * Folds the host's events into a held drive state and a queue of keys, which poll copies or moves
 * into the next step's input.
 */
#include "hosts/wasi/HostInput.h"

#include <algorithm>
#include <cmath>

namespace busline::wasi {

namespace {

constexpr int kGameKeys = int(GameKey::CloseAd) + 1;

}  // namespace

bool HostInput::event(int kind, int code, float value) {
    // Clamping would let NaN through into the drive, so non-finite values are refused first.
    if (!std::isfinite(value)) return false;
    switch (InputKind(kind)) {
        case InputKind::Throttle: drive_.throttle = std::clamp(value, 0.0f, 1.0f); return true;
        case InputKind::Brake: drive_.brake = std::clamp(value, 0.0f, 1.0f); return true;
        case InputKind::Steer: drive_.steer = std::clamp(value, -1.0f, 1.0f); return true;
        case InputKind::Handbrake: drive_.handbrake = value != 0.0f; return true;
        case InputKind::Boost: drive_.boost = value != 0.0f; return true;
        case InputKind::Key:
            if (code < 0 || code >= kGameKeys) return false;
            keys_.push_back(GameKey(code));
            return true;
    }
    return false;
}

// The drive is copied and stays held until another event changes it. Clearing after the swap
// discards whatever `out` held before.
void HostInput::poll(const Engine&, StepInput& out) {
    out.drive = drive_;
    out.presses.swap(presses_);
    out.keys.swap(keys_);
    presses_.clear();
    keys_.clear();
}

}  // namespace busline::wasi
