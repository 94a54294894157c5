#include "frontend/WindowInput.h"

#include <algorithm>
#include <cmath>

namespace busline::frontend {

namespace {

constexpr float kStickDeadZone = 0.15f;

float axis(Sint16 raw) {
    const float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
    if (std::abs(v) < kStickDeadZone) return 0.0f;
    return std::copysign((std::abs(v) - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

}  // namespace

WindowInput::~WindowInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

void WindowInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0);
            break;
        case SDL_MOUSEMOTION:
            mouseX_ = float(e.motion.x);
            mouseY_ = float(e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            mouseX_ = float(e.button.x);
            mouseY_ = float(e.button.y);
            const int b = e.button.button == SDL_BUTTON_LEFT    ? 0
                          : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                : 2;
            mouse_[b] = e.type == SDL_MOUSEBUTTONDOWN;
            if (mouse_[b]) any_ = true;
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))].controller = c;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second.controller);
                pads_.erase(it);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            padButton(e.cbutton, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            padAxis(e.caxis);
            break;
        default:
            break;
    }
}

void WindowInput::key(SDL_Keycode code, bool down, bool repeat) {
    struct WindowKey {
        SDL_Keycode code;
        bool WindowInput::*flag;
    };
    // The window's own keys: neither the game nor the title card hears them.
    static constexpr WindowKey kWindowKeys[] = {{SDLK_F12, &WindowInput::screenshot_},
                                                {SDLK_F3, &WindowInput::profilerKey_}};
    for (const WindowKey& w : kWindowKeys) {
        if (w.code != code) continue;
        if (down && !repeat) this->*w.flag = true;
        return;
    }
    if (down && !repeat) any_ = true;
    struct Held {
        SDL_Keycode code;
        bool WindowInput::*flag;
    };
    static constexpr Held kHeld[] = {
        {SDLK_LEFT, &WindowInput::left_},    {SDLK_a, &WindowInput::left_},
        {SDLK_RIGHT, &WindowInput::right_},  {SDLK_d, &WindowInput::right_},
        {SDLK_UP, &WindowInput::up_},        {SDLK_w, &WindowInput::up_},
        {SDLK_DOWN, &WindowInput::down_},    {SDLK_s, &WindowInput::down_},
        {SDLK_SPACE, &WindowInput::brake_},  {SDLK_LSHIFT, &WindowInput::boost_},
        {SDLK_RSHIFT, &WindowInput::boost_},
    };
    for (const Held& h : kHeld)
        if (h.code == code) this->*h.flag = down;
    if (!down || repeat) return;
    struct Pressed {
        SDL_Keycode code;
        GameKey key;
    };
    static constexpr Pressed kGameKeys[] = {
        {SDLK_h, GameKey::Horn}, {SDLK_c, GameKey::Camera}, {SDLK_ESCAPE, GameKey::Pause}};
    for (const Pressed& p : kGameKeys)
        if (p.code == code) keys_.push_back(p.key);
    if (code == SDLK_TAB) tab_ = true;
    if (code == SDLK_RETURN || code == SDLK_KP_ENTER) enter_ = true;
}

void WindowInput::padButton(const SDL_ControllerButtonEvent& e, bool down) {
    auto it = pads_.find(e.which);
    if (it == pads_.end()) return;
    PadState& pad = it->second;
    switch (e.button) {
        case SDL_CONTROLLER_BUTTON_X:
            pad.boost = down;
            break;
        case SDL_CONTROLLER_BUTTON_B:
            pad.handbrake = down;
            break;
        case SDL_CONTROLLER_BUTTON_A:
            if (down) enter_ = true;
            break;
        case SDL_CONTROLLER_BUTTON_Y:
            if (down) keys_.push_back(GameKey::Camera);
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            if (down) keys_.push_back(GameKey::Horn);
            break;
        case SDL_CONTROLLER_BUTTON_START:
            if (down) keys_.push_back(GameKey::Pause);
            break;
        case SDL_CONTROLLER_BUTTON_BACK:
            if (down) tab_ = true;
            break;
        default:
            break;
    }
    if (down) any_ = true;
}

void WindowInput::padAxis(const SDL_ControllerAxisEvent& e) {
    auto it = pads_.find(e.which);
    if (it == pads_.end()) return;
    PadState& pad = it->second;
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) pad.steer = axis(e.value);
    if (e.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) pad.throttle = std::max(0.0f, axis(e.value));
    if (e.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) pad.brake = std::max(0.0f, axis(e.value));
}

void WindowInput::fromScreen(const DriveInput& held, const std::vector<std::string>& presses,
                             bool closeAd) {
    screen_ = held;
    presses_.insert(presses_.end(), presses.begin(), presses.end());
    if (closeAd) keys_.push_back(GameKey::CloseAd);
}

DriveInput WindowInput::drive() const {
    DriveInput d = screen_;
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
    d.steer = std::clamp(d.steer, -1.0f, 1.0f);
    return d;
}

void WindowInput::poll(const Engine&, StepInput& out) {
    out.drive = drive();
    out.presses = std::move(presses_);
    out.keys = std::move(keys_);
    presses_.clear();
    keys_.clear();
}

}  // namespace busline::frontend
