#include "autopilot/MonkeyInput.h"

#include <iterator>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

namespace busline::autopilot {

namespace {

// Chances per step.
constexpr float kPressChance = 0.02f;
constexpr float kKeyChance = 0.005f;
constexpr int kLongestHold = 150;  // steps one drive choice is held at most

void collectButtons(const SceneObject& o, std::vector<std::string>& out) {
    if (!o.activeInHierarchy()) return;
    if (const Button* b = o.get<Button>(); b && b->interactable && b->isActiveAndEnabled())
        out.push_back(o.path());
    for (const auto& child : o.children()) collectButtons(*child, out);
}

}  // namespace

std::vector<std::string> shownButtonPaths(const Engine& engine) {
    std::vector<std::string> paths;
    if (const Scene* scene = engine.currentScene())
        for (const auto& root : scene->roots()) collectButtons(*root, paths);
    return paths;
}

MonkeyInput::MonkeyInput(uint64_t seed) : random_(seed) {}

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
        const std::vector<std::string> buttons = shownButtonPaths(engine);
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
