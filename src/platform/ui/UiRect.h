// Where a widget sits on screen. Screens are laid out on a 1280 x 720
// reference screen and scaled to the window: the widget's `anchor` point (a
// corner, an edge middle or the centre) is pinned to the same point of the
// screen, moved by the offset (`x` right, `y` down, in reference pixels), so
// a widget at the top right stays at the top right on any window shape.
#pragma once

#include <string>

#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

inline constexpr float kReferenceWidth = 1280.0f;
inline constexpr float kReferenceHeight = 720.0f;

// A place on the reference screen: top-left origin, pixels.
struct ScreenRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float anchorX = 0.5f, anchorY = 0.5f;  // the screen point it is pinned to, 0..1
};

class UiRect : public Script<UiRect> {
  public:
    static void describe(ScriptType<UiRect>& t);

    // "TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft",
    // "Bottom" or "BottomRight".
    std::string anchor = "Center";
    float x = 0.0f;
    float y = 0.0f;
    float width = 160.0f;
    float height = 60.0f;
    // What a widget with no text of its own says ("Play", a level number);
    // on a label, the name shown before its text ("Points").
    std::string caption;

    // False (and `rect` untouched) for an anchor name not in the list above.
    bool place(ScreenRect& rect) const;
};

}  // namespace busline
