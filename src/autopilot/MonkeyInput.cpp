#include "autopilot/MonkeyInput.h"

#include <iterator>

namespace busline::autopilot {

namespace {

// Chances per step.
constexpr float kPressChance = 0.02f;
constexpr float kKeyChance = 0.005f;
constexpr int kLongestHold = 150;  // steps one drive choice is held at most

}  // namespace

std::vector<std::string> shownButtonPaths(const FrameView& view) {
    std::vector<std::string> paths;
    for (const WidgetView& w : view.widgets)
        if (w.kind == WidgetKind::Button && w.interactable) paths.push_back(w.path);
    return paths;
}

MonkeyInput::MonkeyInput(uint64_t seed) : random_(seed) { eyes_.eyesOnly = true; }

// The standard library's distributions are each library's own, and the
// monkey must press the same in every build: mt19937_64's numbers are the
// same everywhere, and these map them alike.
float MonkeyInput::unit() { return float(random_() >> 40) * 0x1p-24f; }

size_t MonkeyInput::below(size_t n) { return size_t(random_() % n); }

void MonkeyInput::newDrive() {
    drive_ = {};
    drive_.throttle = unit() < 0.6f ? unit() : 0.0f;
    drive_.brake = unit() < 0.3f ? unit() : 0.0f;
    drive_.steer = 2.0f * unit() - 1.0f;
    drive_.handbrake = unit() < 0.1f;
    drive_.boost = unit() < 0.2f;
    holdSteps_ = 1 + int(below(kLongestHold));
}

void MonkeyInput::poll(const Engine& engine, StepInput& out) {
    if (--holdSteps_ <= 0) newDrive();
    out.drive = drive_;
    if (unit() < kPressChance) {
        eyes_.build(engine, view_);
        const std::vector<std::string> buttons = shownButtonPaths(view_);
        if (!buttons.empty()) {
            out.presses.push_back(buttons[below(buttons.size())]);
            ++presses_;
        }
    }
    if (unit() < kKeyChance) {
        constexpr GameKey kKeys[] = {GameKey::Horn, GameKey::Pause, GameKey::Camera};
        out.keys.push_back(kKeys[below(std::size(kKeys))]);
    }
}

}  // namespace busline::autopilot
