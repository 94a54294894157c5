// The ad placements. There is no ad network: the service keeps which banner
// positions are showing (the front end draws them as clearly marked
// placeholders), records every call in order so placements can be tested,
// and can be switched off by a setting. Every call is fire and forget.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace busline {

enum class BannerPosition { TopLeft, TopRight, Top, BottomLeft, BottomRight, RectangleBottomLeft };
inline constexpr int kBannerPositions = 6;
const char* bannerName(BannerPosition p);

class AdService {
  public:
    void showBanner(BannerPosition p);
    void hideBanner(BannerPosition p);
    void hideAllBanners();
    void showInterstitial();
    // The player closes the full-screen ad; it never blocks the game.
    void closeInterstitial();

    bool showing(BannerPosition p) const { return shown_[int(p)]; }
    bool interstitialShowing() const { return interstitial_; }
    int interstitialCount() const { return interstitials_; }

    // Calls in order, e.g. "show TopRight", "hideAll", "interstitial".
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    // With ads off, calls are still recorded but nothing shows.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }

  private:
    std::array<bool, kBannerPositions> shown_{};
    bool interstitial_ = false;
    int interstitials_ = 0;
    bool enabled_ = true;
    std::vector<std::string> calls_;
};

}  // namespace busline
