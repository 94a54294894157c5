/*
 * Records ad calls and keeps which placements show. Every show or hide call is logged before any
 * check, so a refused one still appears in calls(). Turning the service off clears what is
 * showing, and turning it on again brings nothing back.
 */
#include "platform/services/AdService.h"

namespace busline {

const char* bannerName(BannerPosition p) {
    switch (p) {
        case BannerPosition::TopLeft:
            return "TopLeft";
        case BannerPosition::TopRight:
            return "TopRight";
        case BannerPosition::Top:
            return "Top";
        case BannerPosition::BottomLeft:
            return "BottomLeft";
        case BannerPosition::BottomRight:
            return "BottomRight";
        case BannerPosition::RectangleBottomLeft:
            return "RectangleBottomLeft";
    }
    return "?";
}

void AdService::showBanner(BannerPosition p) {
    calls_.push_back(std::string("show ") + bannerName(p));
    if (enabled_) shown_[int(p)] = true;
}

void AdService::hideBanner(BannerPosition p) {
    calls_.push_back(std::string("hide ") + bannerName(p));
    shown_[int(p)] = false;
}

void AdService::hideAllBanners() {
    calls_.push_back("hideAll");
    shown_.fill(false);
}

void AdService::showInterstitial() {
    calls_.push_back("interstitial");
    // sinceInterstitial_ grows only through played(). With 60 seconds counted the call is only
    // recorded; at 90 it shows and the count restarts from the showing, not the closing.
    if (!enabled_ || interstitial_ || sinceInterstitial_ < kInterstitialGap) return;
    interstitial_ = true;
    ++interstitials_;
    sinceInterstitial_ = 0.0;
}

void AdService::closeInterstitial() {
    interstitial_ = false;
}

void AdService::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled_) {
        shown_.fill(false);
        interstitial_ = false;
    }
}

}  // namespace busline
