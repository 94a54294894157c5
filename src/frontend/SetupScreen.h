// The window's own settings dialog: on the first run it asks how the player
// plays (keyboard, game controller or mouse on the on-screen controls), and
// from the menu's Settings button it sets the chase view's distance and
// height and whether ad placeholders show. It changes only the window's
// settings, never the game.
#pragma once

#include "frontend/ScreenLayout.h"
#include "frontend/WindowSettings.h"

struct ImFont;

namespace busline::frontend {

class SetupScreen {
  public:
    void open() { open_ = true; }
    bool isOpen() const { return open_; }
    // Draws the dialog over the whole screen while open; true on the frame the
    // player closes it with Done.
    bool paint(WindowSettings& settings, const ScreenLayout& layout, ImFont* font);

  private:
    bool open_ = false;
};

}  // namespace busline::frontend
