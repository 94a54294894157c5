// From the 1280 x 720 reference screen to the window: sizes scale with the
// smaller of the two ratios, so nothing is stretched, and each widget stays
// pinned to its anchor point of the safe area (the window less what a
// phone's notch and rounded corners cover, as the host reports it).
//
// A finger needs a target of about 48 CSS pixels whatever the screen's
// density, so the layout knows the host's pixel ratio (device pixels per
// CSS pixel) and sizes touch targets by it, never below 48 reference pixels
// either. Near a phone's left and right edges a swipe means Back: the
// driving controls keep off that strip.
#pragma once

#include "platform/view/FrameView.h"

namespace busline::frontend {

struct PixelRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool contains(float px, float py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
};

// What the host knows of its screen beyond the drawable's size.
struct Display {
    float pixelRatio = 1.0f;  // device pixels per CSS pixel
    // The safe area's insets, in device pixels.
    float insetLeft = 0.0f, insetTop = 0.0f, insetRight = 0.0f, insetBottom = 0.0f;
};

// The least side of a touch target, in CSS pixels and in reference pixels.
inline constexpr float kTouchCssPixels = 48.0f;
inline constexpr float kTouchReferencePixels = 48.0f;
// The strip along the left and right edges where a swipe means Back.
inline constexpr float kBackSwipeCssPixels = 16.0f;

class ScreenLayout {
  public:
    ScreenLayout(float windowWidth, float windowHeight, const Display& display = {});
    float scale() const { return scale_; }
    float width() const { return width_; }
    float height() const { return height_; }
    const Display& display() const { return display_; }
    // The window less the insets, where everything the player touches lies.
    PixelRect safeArea() const { return safe_; }
    PixelRect place(const WidgetView& w) const;
    // A place given directly on the reference screen, pinned to (ax, ay).
    PixelRect place(float x, float y, float width, float height, float ax, float ay) const;
    // The same, every length `grow` times larger: a group of controls grown
    // together about their anchor keeps its gaps.
    PixelRect place(float x, float y, float width, float height, float ax, float ay,
                    float grow) const;

    // `r` mirrored left to right within the safe area.
    PixelRect mirrored(const PixelRect& r) const;

    // The least side of a touch target, in device pixels.
    float leastTouch() const;
    // How much larger than the layout's scale a control whose smaller side
    // is `referenceSide` must be drawn to be a touch target (1: as it is).
    float touchGrowth(float referenceSide) const;
    // `r` grown about its middle to a touch target, kept in the safe area.
    PixelRect touchTarget(const PixelRect& r) const;
    // Left and right limits of the driving controls: the safe area less
    // the Back swipe's strips.
    float controlsLeft() const;
    float controlsRight() const;

  private:
    float width_, height_;
    Display display_;
    PixelRect safe_;
    float scale_;
};

}  // namespace busline::frontend
