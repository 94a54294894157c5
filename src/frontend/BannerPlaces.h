// Where the banner placeholders stand on the screen. Each position has its
// place on the reference screen; a banner that would lie over a button or
// a driving control slides to the nearest free place on the screen, as an
// ad service keeps its banners off the app's controls, and one that finds
// none is not shown.
#pragma once

#include <vector>

#include "frontend/ScreenLayout.h"
#include "platform/services/AdService.h"

namespace busline::frontend {

struct BannerSlot {
    BannerPosition position;
    PixelRect rect;
};

bool overlaps(const PixelRect& a, const PixelRect& b);

// The banners `ads` shows, placed clear of every rect of `keepClear`.
std::vector<BannerSlot> placeBanners(const AdService& ads, const ScreenLayout& layout,
                                     const std::vector<PixelRect>& keepClear);

}  // namespace busline::frontend
