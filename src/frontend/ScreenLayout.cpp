/*
 * Turns places on the reference screen into device pixels. The constructor settles the safe
 * rectangle and a single scale, and the other methods derive their answers from those two, the
 * window's width and the pixel ratio, so a resized window needs a new layout. Widgets go through
 * place, while touch sizes start from leastTouch, which touchGrowth uses to enlarge a control and
 * touchTarget to enlarge only the area that takes the press.
 */
#include "frontend/ScreenLayout.h"

#include <algorithm>

#include "platform/ui/UiRect.h"

namespace busline::frontend {

namespace {

// Each inset is held to half the window, so opposite insets cannot sum to more than it: a width of
// 100 with insets 80 and 30 keeps 50 and 30, leaving 20. The floor of 1 pixel keeps the scale
// above zero.
PixelRect safeRect(float width, float height, const Display& d) {
    const float left = std::clamp(d.insetLeft, 0.0f, width * 0.5f);
    const float top = std::clamp(d.insetTop, 0.0f, height * 0.5f);
    const float right = std::clamp(d.insetRight, 0.0f, width * 0.5f);
    const float bottom = std::clamp(d.insetBottom, 0.0f, height * 0.5f);
    return {left, top, std::max(width - left - right, 1.0f), std::max(height - top - bottom, 1.0f)};
}

// `low` to `high` of a span `length` long moved, no further than it must, to
// lie within [from, to) (or to start at `from` when it is longer).
float within(float low, float length, float from, float to) {
    return std::max(from, std::min(low, to - length));
}

}  // namespace

// scale_ is worked out from safe_, so safe_ must stay declared before it in the class: members are
// initialised in the order of declaration.
ScreenLayout::ScreenLayout(float windowWidth, float windowHeight, const Display& display)
    : width_(windowWidth),
      height_(windowHeight),
      display_(display),
      safe_(safeRect(windowWidth, windowHeight, display)),
      scale_(std::min(safe_.width / kReferenceWidth, safe_.height / kReferenceHeight)) {
    display_.pixelRatio = std::max(display_.pixelRatio, 0.1f);
}

PixelRect ScreenLayout::place(const WidgetView& w) const {
    return place(w.x, w.y, w.width, w.height, w.anchorX, w.anchorY);
}

PixelRect ScreenLayout::place(float x, float y, float width, float height, float ax,
                              float ay) const {
    return place(x, y, width, height, ax, ay, 1.0f);
}

PixelRect ScreenLayout::place(float x, float y, float width, float height, float ax, float ay,
                              float grow) const {
    const float s = scale_ * grow;
    // The distance from the anchor is scaled, not the position. In a safe area of 2400 x 1080 the
    // scale is 1.5, and x = 1180 anchored at 1 lands at 2400 + (1180 - 1280) * 1.5 = 2250, still
    // 100 reference pixels from the right edge.
    return {safe_.x + ax * safe_.width + (x - ax * kReferenceWidth) * s,
            safe_.y + ay * safe_.height + (y - ay * kReferenceHeight) * s, width * s, height * s};
}

PixelRect ScreenLayout::mirrored(const PixelRect& r) const {
    // With a safe area from 100 to 1100, a rect from 150 to 250 moves to 950 to 1050.
    return {safe_.x + safe_.right() - r.right(), r.y, r.width, r.height};
}

float ScreenLayout::leastTouch() const {
    return std::max(kTouchCssPixels * display_.pixelRatio, kTouchReferencePixels * scale_);
}

float ScreenLayout::touchGrowth(float referenceSide) const {
    // A side of zero or less would divide by zero below or give a negative growth.
    if (referenceSide <= 0.0f) return 1.0f;
    return std::max(1.0f, leastTouch() / (referenceSide * scale_));
}

PixelRect ScreenLayout::touchTarget(const PixelRect& r) const {
    const float least = leastTouch();
    PixelRect t = r;
    if (t.width < least) {
        t.x -= (least - t.width) * 0.5f;
        t.width = least;
    }
    if (t.height < least) {
        t.y -= (least - t.height) * 0.5f;
        t.height = least;
    }
    t.x = within(t.x, t.width, safe_.x, safe_.right());
    t.y = within(t.y, t.height, safe_.y, safe_.bottom());
    return t;
}

float ScreenLayout::controlsLeft() const {
    return std::max(safe_.x, kBackSwipeCssPixels * display_.pixelRatio);
}

float ScreenLayout::controlsRight() const {
    return std::min(safe_.right(), width_ - kBackSwipeCssPixels * display_.pixelRatio);
}

}  // namespace busline::frontend
