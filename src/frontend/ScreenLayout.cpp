#include "frontend/ScreenLayout.h"

#include <algorithm>

#include "platform/ui/UiRect.h"

namespace busline::frontend {

ScreenLayout::ScreenLayout(float windowWidth, float windowHeight)
    : width_(windowWidth),
      height_(windowHeight),
      scale_(std::min(windowWidth / kReferenceWidth, windowHeight / kReferenceHeight)) {}

PixelRect ScreenLayout::place(const WidgetView& w) const {
    return place(w.x, w.y, w.width, w.height, w.anchorX, w.anchorY);
}

PixelRect ScreenLayout::place(float x, float y, float width, float height, float ax,
                              float ay) const {
    return {ax * width_ + (x - ax * kReferenceWidth) * scale_,
            ay * height_ + (y - ay * kReferenceHeight) * scale_, width * scale_, height * scale_};
}

}  // namespace busline::frontend
