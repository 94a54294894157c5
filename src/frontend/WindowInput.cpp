/*
 * Folds key, pointer, controller and tilt events into state that the game and the screen read at
 * their own pace. Driving keys and pad controls hold until an event changes them, and drive()
 * merges them afresh at each call. One-shot presses wait until poll() moves them out or a take
 * call clears them. A pointer that comes and goes between two reads is kept until pointersRead(),
 * so the screen calls that after it has looked at held() and panelPointer().
 */
#include "frontend/WindowInput.h"

#include <algorithm>
#include <cmath>

#include "frontend/TiltReading.h"

namespace busline::frontend {

namespace {

constexpr float kStickDeadZone = 0.15f;

// What lies beyond the dead zone is rescaled, so the output grows from 0 instead of jumping to
// 0.15: a raw 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and -1 stays -1.
float deadZoned(float raw) {
    const float v = std::clamp(raw, -1.0f, 1.0f);
    if (std::abs(v) < kStickDeadZone) return 0.0f;
    return std::copysign((std::abs(v) - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

}  // namespace

void WindowInput::handle(const KeyEvent& e) {
    struct WindowKey {
        Key key;
        bool WindowInput::*flag;
    };
    // The window's own keys: neither the game nor the title card hears them.
    static constexpr WindowKey kWindowKeys[] = {{Key::F12, &WindowInput::screenshot_},
                                                {Key::F3, &WindowInput::profilerKey_}};
    for (const WindowKey& w : kWindowKeys) {
        if (w.key != e.key) continue;
        if (e.down && !e.repeat) this->*w.flag = true;
        // Leaving on releases and repeats too keeps these keys from touching any_ or byKeys_.
        return;
    }
    if (e.down && !e.repeat) any_ = true;
    // A repeat is no new press for any_, but it still shows that the keyboard is in use.
    if (e.down) byKeys_ = true;
    static constexpr WindowKey kHeld[] = {
        {Key::Left, &WindowInput::left_},   {Key::A, &WindowInput::left_},
        {Key::Right, &WindowInput::right_}, {Key::D, &WindowInput::right_},
        {Key::Up, &WindowInput::up_},       {Key::W, &WindowInput::up_},
        {Key::Down, &WindowInput::down_},   {Key::S, &WindowInput::down_},
        {Key::Space, &WindowInput::brake_}, {Key::Shift, &WindowInput::boost_},
    };
    for (const WindowKey& h : kHeld)
        if (h.key == e.key) this->*h.flag = e.down;
    // The held flags above need the release as well, so this return must come after them; below, a
    // key held down counts once.
    if (!e.down || e.repeat) return;
    struct Pressed {
        Key key;
        GameKey game;
    };
    static constexpr Pressed kGameKeys[] = {{Key::H, GameKey::Horn},
                                            {Key::C, GameKey::Camera},
                                            {Key::Escape, GameKey::Pause},
                                            {Key::R, GameKey::Recover}};
    for (const Pressed& p : kGameKeys)
        if (p.key == e.key) keys_.push_back(p.game);
    if (e.key == Key::Tab) tab_ = true;
    if (e.key == Key::Enter) enter_ = true;
    // The latest press wins: Left then Right before takeStep() gives 1, not 0.
    if (e.key == Key::Left || e.key == Key::A) step_ = -1;
    if (e.key == Key::Right || e.key == Key::D) step_ = 1;
}

void WindowInput::handle(const PointerEvent& e) {
    if (e.id == kMousePointer)
        mouse(e);
    else
        finger(e);
}

void WindowInput::mouse(const PointerEvent& e) {
    // A move reported at the same place is no act of the player's, so the mark for keys stays; a
    // press or lift clears it anywhere.
    if (e.phase != PointerPhase::Move || e.x != mouseX_ || e.y != mouseY_) byKeys_ = false;
    mouseX_ = e.x;
    mouseY_ = e.y;
    if (e.phase == PointerPhase::Move) return;
    const int b = int(e.button);
    if (e.phase == PointerPhase::Down) {
        mouse_[b] = true;
        mouseFresh_[b] = true;
        // Pressed again before the screen has read: the pending lift is dropped, or pointersRead()
        // would release a button that is down.
        mouseLifted_[b] = false;
        any_ = true;
    } else if (mouseFresh_[b]) {
        // The screen has not seen this press yet, so mouse_ stays true until pointersRead().
        mouseLifted_[b] = true;
    } else {
        mouse_[b] = false;
    }
}

void WindowInput::finger(const PointerEvent& e) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.id == e.id; });
    if (e.phase == PointerPhase::Down) {
        any_ = true;
        byKeys_ = false;
        if (it == fingers_.end()) {
            fingers_.push_back({e.id, e.x, e.y, true, false});
            // push_back may move the fingers in memory, so `it` must not be used after it.
            return;
        }
    }
    if (it == fingers_.end()) return;  // a finger that came down before we listened
    it->x = e.x;
    it->y = e.y;
    if (e.phase != PointerPhase::Up) return;
    if (it->fresh)
        it->lifted = true;
    else
        fingers_.erase(it);
}

void WindowInput::pointersRead() {
    for (int b = 0; b < 3; ++b) {
        // The screen has now seen this short press once, so it can end.
        if (mouseLifted_[b]) mouse_[b] = mouseLifted_[b] = false;
        mouseFresh_[b] = false;
    }
    // From here on a lift takes effect at once in finger().
    for (Finger& f : fingers_) f.fresh = false;
    // The remaining fingers keep their order, which panelPointer() relies on to find the first.
    fingers_.erase(
        std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.lifted; }),
        fingers_.end());
}

std::vector<HeldPointer> WindowInput::held() const {
    std::vector<HeldPointer> out;
    if (mouse_[int(MouseButton::Left)]) out.push_back({kMousePointer, mouseX_, mouseY_});
    if (mouse_[int(MouseButton::Right)]) out.push_back({kMouseRightPointer, mouseX_, mouseY_});
    for (const Finger& f : fingers_) out.push_back({f.id, f.x, f.y});
    return out;
}

PanelPointer WindowInput::panelPointer(const std::vector<int>& taken) const {
    auto free = [&](int id) { return std::find(taken.begin(), taken.end(), id) == taken.end(); };
    PanelPointer p;
    if (fingers_.empty()) {
        p.x = mouseX_;
        p.y = mouseY_;
        p.down[0] = mouse_[0] && free(kMousePointer);
        p.down[1] = mouse_[1] && free(kMouseRightPointer);
        // held() never lists the middle button, so there is no id to look for in `taken`.
        p.down[2] = mouse_[2];
        return p;
    }
    for (const Finger& f : fingers_)
        if (free(f.id)) {
            p.x = f.x;
            p.y = f.y;
            p.down[0] = true;
            p.id = f.id;
            break;
        }
    // With every finger taken the defaults stand: off the screen and nothing down, and the mouse
    // is not used instead.
    return p;
}

void WindowInput::handle(const OrientationEvent& e) {
    tilt_ = screenLean(e.beta, e.gamma, e.screenAngle);
}

void WindowInput::handle(const PadEvent& e) {
    if (e.kind == PadEvent::Kind::Added) {
        // Creates a pad at rest; a pad that is already known keeps its state.
        pads_[e.pad];
        return;
    }
    if (e.kind == PadEvent::Kind::Removed) {
        // Drops all the pad held, so one unplugged at full throttle does not go on driving.
        pads_.erase(e.pad);
        return;
    }
    auto it = pads_.find(e.pad);
    if (it == pads_.end()) return;
    PadState& pad = it->second;
    if (e.kind != PadEvent::Kind::Axis) {
        padButton(pad, e.button, e.kind == PadEvent::Kind::ButtonDown);
        return;
    }
    const float v = deadZoned(e.value);
    if (e.axis == PadAxis::LeftX) pad.steer = v;
    // A trigger only pushes one way, so a negative value counts as released.
    if (e.axis == PadAxis::TriggerRight) pad.throttle = std::max(0.0f, v);
    if (e.axis == PadAxis::TriggerLeft) pad.brake = std::max(0.0f, v);
}

void WindowInput::padButton(PadState& pad, PadButton button, bool down) {
    switch (button) {
        case PadButton::X:
            pad.boost = down;
            break;
        case PadButton::B:
            pad.handbrake = down;
            break;
        case PadButton::A:
            if (down) enter_ = true;
            break;
        case PadButton::Y:
            if (down) keys_.push_back(GameKey::Camera);
            break;
        case PadButton::LeftShoulder:
            if (down) keys_.push_back(GameKey::Horn);
            break;
        case PadButton::Start:
            if (down) keys_.push_back(GameKey::Pause);
            break;
        case PadButton::Back:
            if (down) tab_ = true;
            break;
        case PadButton::Other:
            break;
    }
    // Only button presses count; sticks and triggers leave both flags alone.
    if (down) any_ = byKeys_ = true;
}

void WindowInput::fromScreen(const DriveInput& held, const std::vector<std::string>& presses,
                             bool closeAd) {
    // The held controls replace the last ones, while presses add up, so a frame without a step
    // loses none.
    screen_ = held;
    presses_.insert(presses_.end(), presses.begin(), presses.end());
    if (closeAd) keys_.push_back(GameKey::CloseAd);
}

DriveInput WindowInput::drive() const {
    DriveInput d = screen_;
    // Pedals take the strongest source instead of a sum: a key at 1 and a trigger at 0.5 give 1.
    d.throttle = std::max(d.throttle, up_ ? 1.0f : 0.0f);
    d.brake = std::max(d.brake, (down_ || brake_) ? 1.0f : 0.0f);
    d.steer += (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
    d.boost = d.boost || boost_;
    for (const auto& [id, pad] : pads_) {
        d.throttle = std::max(d.throttle, pad.throttle);
        d.brake = std::max(d.brake, pad.brake);
        d.steer += pad.steer;
        d.boost = d.boost || pad.boost;
        d.handbrake = d.handbrake || pad.handbrake;
    }
    // Clamping once, after the sum, keeps the order of the sources from mattering: 1 + 1 - 1 gives
    // 1, where clamping at each step would give 0.
    d.steer = std::clamp(d.steer, -1.0f, 1.0f);
    return d;
}

void WindowInput::poll(const Engine&, StepInput& out) {
    out.drive = drive();
    out.presses = std::move(presses_);
    out.keys = std::move(keys_);
    // A moved-from vector is valid but not promised to be empty; clearing it makes sure no press
    // is handed over twice.
    presses_.clear();
    keys_.clear();
}

}  // namespace busline::frontend
