/*
 * Exposes a widget's placement fields to scripts and turns its anchor name, offset and size into a
 * rectangle on the reference screen.
 */
#include "platform/ui/UiRect.h"

#include "platform/core/ScriptRegistry.h"

namespace busline {

void UiRect::describe(ScriptType<UiRect>& t) {
    t.field("anchor", &UiRect::anchor);
    t.field("x", &UiRect::x);
    t.field("y", &UiRect::y);
    t.field("width", &UiRect::width);
    t.field("height", &UiRect::height);
    t.field("caption", &UiRect::caption);
}

bool UiRect::place(ScreenRect& rect) const {
    static constexpr struct {
        const char* name;
        float x, y;
    } kAnchors[] = {{"TopLeft", 0, 0},    {"Top", 0.5f, 0},       {"TopRight", 1, 0},
                    {"Left", 0, 0.5f},    {"Center", 0.5f, 0.5f}, {"Right", 1, 0.5f},
                    {"BottomLeft", 0, 1}, {"Bottom", 0.5f, 1},    {"BottomRight", 1, 1}};
    for (const auto& a : kAnchors) {
        // Names must match exactly, case included.
        if (anchor != a.name) continue;
        rect.anchorX = a.x;
        rect.anchorY = a.y;
        rect.width = width;
        rect.height = height;
        // Subtracting a.x * width pins the widget's own anchor point, not its left edge: TopRight
        // with x -20 and width 160 gives 1280 - 20 - 160 = 1100, so the right edge ends at 1260.
        rect.x = a.x * kReferenceWidth + x - a.x * width;
        rect.y = a.y * kReferenceHeight + y - a.y * height;
        return true;
    }
    return false;
}

}  // namespace busline
