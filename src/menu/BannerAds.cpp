/*
 * Swaps the ad banners as its object is enabled and disabled, clearing old ones first and keeping
 * no state of its own.
 */
#include "menu/BannerAds.h"

#include "platform/core/Engine.h"

namespace busline {

void BannerAds::describe(ScriptType<BannerAds>&) {}

void BannerAds::onEnable() {
    AdService& ads = engine().ads();
    ads.hideAllBanners();
    ads.showBanner(BannerPosition::TopLeft);
    ads.showBanner(BannerPosition::TopRight);
    ads.showBanner(BannerPosition::RectangleBottomLeft);
    ads.showInterstitial();
}

void BannerAds::onDisable() {
    engine().ads().hideAllBanners();
}

}  // namespace busline
