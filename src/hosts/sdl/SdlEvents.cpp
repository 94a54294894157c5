/*
 * Turns each SDL event into at most one front-end event and passes it to WindowInput's handle.
 * Keyboard, mouse and finger events are picked out by type in translate; the rest go to the
 * controller code, which drops what it doesn't know. Two maps carry state between calls: open
 * controllers by instance id, and touching fingers by pointer id. An entry is made when a
 * controller or finger arrives and removed when it leaves, so later events depend on the first
 * having been seen.
 */
#include "hosts/sdl/SdlEvents.h"

namespace busline::sdl {

using frontend::Key;
using frontend::PadAxis;
using frontend::PadButton;
using frontend::PadEvent;
using frontend::PointerEvent;
using frontend::PointerPhase;

namespace {

struct KeyName {
    SDL_Keycode code;
    Key key;
};
// Matched by keycode, the key's meaning in the current layout, not by its place on the keyboard.
// Keys missing here never reach the game.
constexpr KeyName kKeys[] = {
    {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_a, Key::A},
    {SDLK_d, Key::D},
    {SDLK_w, Key::W},
    {SDLK_s, Key::S},
    {SDLK_SPACE, Key::Space},
    {SDLK_LSHIFT, Key::Shift},
    {SDLK_RSHIFT, Key::Shift},
    {SDLK_h, Key::H},
    {SDLK_c, Key::C},
    {SDLK_r, Key::R},
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_TAB, Key::Tab},
    {SDLK_RETURN, Key::Enter},
    {SDLK_KP_ENTER, Key::Enter},
    {SDLK_F3, Key::F3},
    {SDLK_F12, Key::F12},
};

struct PadButtonName {
    Uint8 sdl;
    PadButton button;
};
constexpr PadButtonName kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
};

struct PadAxisName {
    Uint8 sdl;
    PadAxis axis;
};
constexpr PadAxisName kPadAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, PadAxis::LeftX},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, PadAxis::TriggerLeft},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, PadAxis::TriggerRight},
};

// Buttons other than left and right, side buttons included, count as Middle.
frontend::MouseButton mouseButton(Uint8 b) {
    return b == SDL_BUTTON_LEFT    ? frontend::MouseButton::Left
           : b == SDL_BUTTON_RIGHT ? frontend::MouseButton::Right
                                   : frontend::MouseButton::Middle;
}

}  // namespace

// Closes the controllers still plugged in; those pulled out have already left the map, so none is
// closed twice.
SdlEvents::~SdlEvents() {
    for (auto& [id, controller] : pads_) SDL_GameControllerClose(controller);
}

void SdlEvents::translate(const SDL_Event& e, int width, int height, frontend::WindowInput& input) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(e.key, input);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                input.handle(PointerEvent{frontend::kMousePointer, PointerPhase::Move,
                                          float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID)
                input.handle(PointerEvent{
                    frontend::kMousePointer,
                    e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                    float(e.button.x), float(e.button.y), mouseButton(e.button.button)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(e.tfinger, width, height, input);
            break;
        default:
            pad(e, input);
            break;
    }
}

void SdlEvents::key(const SDL_KeyboardEvent& e, frontend::WindowInput& input) {
    for (const KeyName& k : kKeys)
        if (k.code == e.keysym.sym) {
            // A held key's repeats are passed on, marked as such, so the receiver can tell them
            // from a first press.
            input.handle(frontend::KeyEvent{k.key, e.type == SDL_KEYDOWN, e.repeat != 0});
            return;
        }
}

void SdlEvents::finger(const SDL_TouchFingerEvent& e, int width, int height,
                       frontend::WindowInput& input) {
    // Each touch takes a fresh number, starting one above the mouse's: a finger that lifts and
    // returns is a new pointer and can't be mistaken for the old one.
    if (e.type == SDL_FINGERDOWN) fingers_[e.fingerId] = nextFinger_++;
    const auto it = fingers_.find(e.fingerId);
    if (it == fingers_.end()) return;  // down before the window opened
    const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                               : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                        : PointerPhase::Move;
    // SDL gives a finger's place as a fraction of the window: x 0.25 at a width of 1280 becomes
    // pixel 320.
    input.handle(PointerEvent{it->second, phase, e.x * float(width), e.y * float(height)});
    // Erased only after the event is handed on, since the pointer id is read through this
    // iterator.
    if (phase == PointerPhase::Up) fingers_.erase(it);
}

void SdlEvents::pad(const SDL_Event& e, frontend::WindowInput& input) {
    PadEvent out;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // Here `which` is a device index, good only for opening. The other controller events
            // carry the instance id, so that is what the map is keyed by.
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) return;
            out.pad = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            pads_[out.pad] = c;
            out.kind = PadEvent::Kind::Added;
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // A controller that was never opened was never announced either, so its removal is not
            // reported.
            const auto it = pads_.find(e.cdevice.which);
            if (it == pads_.end()) return;
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            out.pad = e.cdevice.which;
            out.kind = PadEvent::Kind::Removed;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // A button missing from the table still goes on, as Other, whereas an axis missing
            // from its table is dropped.
            out.button = PadButton::Other;
            for (const PadButtonName& n : kPadButtons)
                if (n.sdl == e.cbutton.button) out.button = n.button;
            out.pad = e.cbutton.which;
            out.kind = e.type == SDL_CONTROLLERBUTTONDOWN ? PadEvent::Kind::ButtonDown
                                                          : PadEvent::Kind::ButtonUp;
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const PadAxisName* a = nullptr;
            for (const PadAxisName& n : kPadAxes)
                if (n.sdl == e.caxis.axis) a = &n;
            if (!a) return;
            out.pad = e.caxis.which;
            out.kind = PadEvent::Kind::Axis;
            out.axis = a->axis;
            // SDL's sticks run from -32768 to 32767 and its triggers from 0 to 32767. Full right
            // gives 1.0, but full left gives about -1.00003, a hair past -1.
            out.value = float(e.caxis.value) / 32767.0f;
            break;
        }
        default:
            return;
    }
    input.handle(out);
}

}  // namespace busline::sdl
