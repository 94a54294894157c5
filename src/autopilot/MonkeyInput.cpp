#include "autopilot/MonkeyInput.h"


namespace busline::autopilot {

namespace {

// Chances per step.
constexpr double kPressChance = 0.02;
constexpr double kKeyChance = 0.005;
constexpr int kLongestHold = 150;  // steps one drive choice is held at most

}  // namespace

std::vector<std::string> shownButtonPaths(const FrameView& view) {
    std::vector<std::string> paths;
    for (const WidgetView& w : view.widgets)
        if (w.kind == WidgetKind::Button && w.interactable) paths.push_back(w.path);
    return paths;
}

MonkeyInput::MonkeyInput(uint64_t seed) : random_(seed) { eyes_.eyesOnly = true; }

void MonkeyInput::newDrive() {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> side(-1.0f, 1.0f);
    drive_ = {};
    drive_.throttle = unit(random_) < 0.6f ? unit(random_) : 0.0f;
    drive_.brake = unit(random_) < 0.3f ? unit(random_) : 0.0f;
    drive_.steer = side(random_);
    drive_.handbrake = unit(random_) < 0.1f;
    drive_.boost = unit(random_) < 0.2f;
    holdSteps_ = std::uniform_int_distribution<int>(1, kLongestHold)(random_);
}

void MonkeyInput::poll(const Engine& engine, StepInput& out) {
    if (--holdSteps_ <= 0) newDrive();
    out.drive = drive_;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    if (chance(random_) < kPressChance) {
        eyes_.build(engine, view_);
        const std::vector<std::string> buttons = shownButtonPaths(view_);
        if (!buttons.empty()) {
            out.presses.push_back(
                buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(random_)]);
            ++presses_;
        }
    }
    if (chance(random_) < kKeyChance) {
        constexpr GameKey kKeys[] = {GameKey::Horn, GameKey::Pause, GameKey::Camera};
        out.keys.push_back(kKeys[std::uniform_int_distribution<int>(0, 2)(random_)]);
    }
}

}  // namespace busline::autopilot
