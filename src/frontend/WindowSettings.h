// The player's choices about the window, kept in the settings store beside
// the game's progress: how they play (keyboard, game controller or the mouse
// on the on-screen controls), how far behind and how high above the bus the
// chase view sits, whether ad placeholders show, the picture's tier, which
// hand holds the pedals and the lean a tilting player calls straight ahead.
// A key never stored reads as the default.
#pragma once

#include "frontend/SceneRenderer.h"

namespace busline {
class SettingsStore;
}

namespace busline::frontend {

enum class PlayWith { Unchosen = 0, Keyboard = 1, Controller = 2, Mouse = 3 };

struct WindowSettings {
    PlayWith playWith = PlayWith::Unchosen;  // Unchosen: the first-run screen asks
    int cameraDistancePercent = 100;         // 60 to 160 of the scene's own distance
    int cameraLiftDecimetres = 0;            // -20 to 40
    bool ads = true;
    bool highQuality = false;  // the high picture tier (anti-aliased, textured, sun shadows)
    // Whether the player (or a command line) chose the tier: until then a
    // host may choose it by what the device manages, and nothing is stored.
    bool qualityChosen = false;
    bool leftHanded = false;       // pedals at the bottom left, steering at the bottom right
    float tiltZeroDegrees = 0.0f;  // the lean that steers straight ahead (TiltReading.h)

    // A tier never chosen is the high one where a GPU draws (`onGpu`), the
    // low one on software rendering.
    static WindowSettings read(const SettingsStore& store, bool onGpu = false);
    // Writes every choice and saves the store; false when the save failed.
    bool write(SettingsStore& store) const;
    ViewPreference view() const;
    // The on-screen steering and pedals show unless the player chose keys or a pad.
    bool onScreenControls() const {
        return playWith == PlayWith::Mouse || playWith == PlayWith::Unchosen;
    }
};

}  // namespace busline::frontend
