// The player's choices about the window, kept in the settings store beside
// the game's progress: how they play (keyboard, game controller or the mouse
// on the on-screen controls), how far behind and how high above the bus the
// chase view sits, and whether ad placeholders show. A key never stored
// reads as the default.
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
    bool highQuality = false;  // the high picture tier (anti-aliased); low by default

    static WindowSettings read(const SettingsStore& store);
    // Whether the player has chosen a picture tier (the store holds one).
    static bool qualityChosen(const SettingsStore& store);
    // Writes every choice and saves the store; false when the save failed.
    bool write(SettingsStore& store) const;
    ViewPreference view() const;
    // The on-screen steering and pedals show unless the player chose keys or a pad.
    bool onScreenControls() const {
        return playWith == PlayWith::Mouse || playWith == PlayWith::Unchosen;
    }
};

}  // namespace busline::frontend
