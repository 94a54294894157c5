// What a host tells the front end about the player, in the front end's own
// terms: a host (SDL's window, a browser page) translates its events into
// these and hands them to WindowInput, which alone maps them to the game.
#pragma once

namespace busline::frontend {

// The keys the game listens to; a host maps its own codes onto these and
// drops the rest.
enum class Key {
    Left,
    Right,
    Up,
    Down,
    A,
    D,
    W,
    S,
    Space,
    Shift,
    H,
    C,
    R,
    Escape,
    Tab,
    Enter,
    F3,
    F12
};

struct KeyEvent {
    Key key;
    bool down = true;
    bool repeat = false;  // the system's auto-repeat of a held key
};

// A mouse or a finger on the screen, in the drawable's pixels. The mouse is
// one pointer (kMousePointer) that is there even when no button is down;
// each finger is a pointer of its own from the moment it touches to the
// moment it lifts, with an id the host keeps for it meanwhile.
inline constexpr int kMousePointer = 0;
// The mouse's right button held down is a second pointer at the mouse's
// place, so a mouse alone can hold Gas with the left button and steer with
// the right.
inline constexpr int kMouseRightPointer = -1;
enum class PointerPhase { Down, Move, Up };
enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEvent {
    int id = kMousePointer;
    PointerPhase phase = PointerPhase::Move;
    float x = 0.0f, y = 0.0f;
    MouseButton button = MouseButton::Left;  // the mouse's only
};

// A game controller, by an id the host keeps while it is plugged in.
enum class PadButton { A, B, X, Y, LeftShoulder, Start, Back, Other };
enum class PadAxis { LeftX, TriggerLeft, TriggerRight };

struct PadEvent {
    enum class Kind { Added, Removed, ButtonDown, ButtonUp, Axis };
    Kind kind = Kind::Added;
    int pad = 0;
    PadButton button = PadButton::A;
    PadAxis axis = PadAxis::LeftX;
    float value = 0.0f;  // the axis, -1..1 (triggers 0..1) before any dead zone
};

// How far the device leans sideways, in degrees, right side down positive:
// what a phone's orientation sensor reports.
struct TiltEvent {
    float degrees = 0.0f;
};

// The device's orientation as a browser reports it (deviceorientation's
// beta and gamma, in degrees) with the screen's orientation angle (0, 90,
// 180 or 270): the front end works out the lean in the screen's own terms
// (TiltReading.h), so a host forwards the raw angles.
struct OrientationEvent {
    float beta = 0.0f;
    float gamma = 0.0f;
    float screenAngle = 0.0f;
};

}  // namespace busline::frontend
