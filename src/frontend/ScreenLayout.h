// From the 1280 x 720 reference screen to the window: sizes scale with the
// smaller of the two ratios, so nothing is stretched, and each widget stays
// pinned to its anchor point of the window.
#pragma once

#include "platform/view/FrameView.h"

namespace busline::frontend {

struct PixelRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool contains(float px, float py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

class ScreenLayout {
  public:
    ScreenLayout(float windowWidth, float windowHeight);
    float scale() const { return scale_; }
    float width() const { return width_; }
    float height() const { return height_; }
    PixelRect place(const WidgetView& w) const;
    // A place given directly on the reference screen, pinned to (ax, ay).
    PixelRect place(float x, float y, float width, float height, float ax, float ay) const;

  private:
    float width_, height_, scale_;
};

}  // namespace busline::frontend
