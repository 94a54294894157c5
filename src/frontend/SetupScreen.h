// The window's own settings dialog: on the first run it asks how the player
// plays (keyboard, game controller or mouse on the on-screen controls), and
// from the menu's Settings button it sets the chase view's distance and
// height, whether ad placeholders show, whether the pedals stand on the left
// (a left-handed player's), the picture's tier, and calibrates the tilt: the
// lean the phone is held at when Calibrate is pressed steers straight. It
// changes only the window's settings, never the game. It works by keys
// alone as well: Tab (a controller's Back) moves the highlight, Enter (A)
// presses, Left and Right move a slider; once a way to play is chosen, Done
// takes the highlight. Every item is a finger's width tall.
#pragma once

#include <optional>
#include <vector>

#include "frontend/ScreenLayout.h"
#include "frontend/ScreenPainter.h"
#include "frontend/WindowSettings.h"

struct ImFont;

namespace busline::frontend {

class SetupScreen {
  public:
    // The items the highlight moves through, in order.
    enum class Item {
        Keyboard,
        Controller,
        OnScreen,
        Distance,
        Height,
        Ads,
        LeftHanded,
        Quality,
        Calibrate,
        Done
    };

    void open();
    bool isOpen() const { return open_; }
    // Draws the dialog over the whole screen while open and takes `keys`;
    // true on the frame the player closes it with Done. `lean` is the tilt
    // sensor's reading, which Calibrate takes as straight ahead (none: no
    // sensor, Calibrate stands disabled).
    bool paint(WindowSettings& settings, const ScreenLayout& layout, ImFont* font,
               const ScreenKeys& keys, std::optional<float> lean = std::nullopt);
    Item highlighted() const { return highlight_; }
    // The dialog's buttons a press reaches, as last painted ("##setup/"
    // and the caption); none while it is closed.
    const std::vector<LiveButton>& liveButtons() const { return buttons_; }

  private:
    void takeKeys(WindowSettings& settings, const ScreenKeys& keys, std::optional<float> lean,
                  bool& done);
    void paintToggles(WindowSettings& settings, std::optional<float> lean, float width,
                      float rowHeight);
    void markIfHighlighted(Item item) const;
    void keepPlace(const char* caption);

    bool open_ = false;
    bool fresh_ = false;  // opened since the last frame
    Item highlight_ = Item::Keyboard;
    std::vector<LiveButton> buttons_;
};

}  // namespace busline::frontend
