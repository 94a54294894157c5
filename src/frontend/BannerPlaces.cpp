/*
 * Works out where each shown banner goes. A table gives its place on the reference screen, the
 * layout turns that into window pixels, and a search then slides it off the rects to keep clear
 * and off the banners already placed. Table order is therefore priority: earlier rows keep their
 * places and later ones give way.
 */
#include "frontend/BannerPlaces.h"

#include <algorithm>

namespace busline::frontend {

namespace {

// Places on the reference screen (top-left corner, size) and the window
// point each is pinned to.
struct BannerPlace {
    BannerPosition position;
    // The pin runs from 0 at the left or top edge to 1 at the right or bottom, with 0.5 in the
    // middle.
    float x, y, width, height, ax, ay;
};
constexpr BannerPlace kBanners[] = {
    {BannerPosition::TopLeft, 250, 104, 320, 50, 0, 0},
    {BannerPosition::TopRight, 950, 104, 320, 50, 1, 0},
    {BannerPosition::Top, 480, 160, 320, 50, 0.5f, 0},
    {BannerPosition::BottomLeft, 350, 664, 320, 50, 0, 1},
    {BannerPosition::BottomRight, 610, 664, 320, 50, 1, 1},
    {BannerPosition::RectangleBottomLeft, 16, 454, 300, 250, 0, 1},
};

constexpr float kStep = 8.0f;  // reference pixels per try when sliding a banner
// Up, down, left, right and the diagonals: the first free one at the
// smallest distance wins.
constexpr float kDirections[][2] = {{0, -1},  {0, 1},  {-1, 0}, {1, 0},
                                    {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// A rect that exactly touches the window's edge still counts as on screen.
bool onScreen(const PixelRect& r, const ScreenLayout& layout) {
    return r.x >= 0.0f && r.y >= 0.0f && r.x + r.width <= layout.width() &&
           r.y + r.height <= layout.height();
}

bool clear(const PixelRect& r, const std::vector<PixelRect>& keepClear) {
    return std::none_of(keepClear.begin(), keepClear.end(),
                        [&](const PixelRect& k) { return overlaps(r, k); });
}

// Tries distance 0 first, so a banner that is already free stays put. The step follows the
// layout's scale: at 1.5 it is 12 pixels. When nothing is free, r is left as it was and the result
// is false.
bool slideClear(PixelRect& r, const ScreenLayout& layout, const std::vector<PixelRect>& keepClear) {
    const float step = kStep * layout.scale();
    const float reach = std::max(layout.width(), layout.height());
    for (float d = 0.0f; d <= reach; d += step)
        for (const auto& dir : kDirections) {
            PixelRect moved = r;
            moved.x += dir[0] * d;
            moved.y += dir[1] * d;
            if (onScreen(moved, layout) && clear(moved, keepClear)) {
                r = moved;
                return true;
            }
        }
    return false;
}

}  // namespace

// Strict comparisons let rects touch: one spanning x from 0 to 320 does not overlap one that
// starts at 320.
bool overlaps(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

std::vector<BannerSlot> placeBanners(const AdService& ads, const ScreenLayout& layout,
                                     const std::vector<PixelRect>& keepClear) {
    std::vector<BannerSlot> out;
    for (const BannerPlace& b : kBanners) {
        if (!ads.showing(b.position)) continue;
        PixelRect r = layout.place(b.x, b.y, b.width, b.height, b.ax, b.ay);
        // Banners keep clear of each other too.
        std::vector<PixelRect> taken = keepClear;
        // At scale 1 with nothing else in the way, BottomRight (x from 610) would lie over
        // BottomLeft (x to 670). It slides up 56 pixels, the first multiple of 8 that clears the
        // 50-pixel height.
        for (const BannerSlot& placed : out) taken.push_back(placed.rect);
        if (slideClear(r, layout, taken)) out.push_back({b.position, r});
    }
    return out;
}

}  // namespace busline::frontend
