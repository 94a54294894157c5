// The ad placements. There is no ad network: the service keeps which banner
// positions are showing (the front end draws them as clearly marked
// placeholders), records every call in order so placements can be tested,
// and can be switched off by a setting. Every call is fire and forget.
//
// It behaves as an ad network's service does: full-screen ads are capped,
// at most one every kInterstitialGap seconds of play (a call inside the gap
// is recorded and shows nothing), and while one covers a screen that shows
// it (setOnScreen) the game clock is held, so no countdown runs under it.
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
    static constexpr double kInterstitialGap = 90.0;  // seconds of play between full-screen ads

    void showBanner(BannerPosition p);
    void hideBanner(BannerPosition p);
    void hideAllBanners();
    void showInterstitial();
    // The player closes the full-screen ad; it never blocks the game.
    void closeInterstitial();

    bool showing(BannerPosition p) const { return shown_[int(p)]; }
    bool interstitialShowing() const { return interstitial_; }
    // A screen draws the ads (the window does; a headless run shows none).
    void setOnScreen(bool onScreen) { onScreen_ = onScreen; }
    // The full-screen ad stands over the game on a screen: the clock waits.
    bool coversGame() const { return interstitial_ && onScreen_; }
    // Game seconds of play that passed; the cap counts them.
    void played(double seconds) { sinceInterstitial_ += seconds; }
    // Full-screen ads that showed (capped calls do not count).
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
    bool onScreen_ = false;
    double sinceInterstitial_ = kInterstitialGap;  // the first one may show at once
    std::vector<std::string> calls_;
};

}  // namespace busline
