/*
 * Forwards ad moments to the pacer or large banner, looking the instance up afresh on each call.
 */
#include "ads/AdMoments.h"

#include "ads/AdCaller.h"
#include "ads/BigBanner.h"

namespace game {

void requestInterstitial() {
    // A request made during the pacer's cooldown is dropped, not queued.
    if (auto* pacer = AdCaller::_inst.get()) pacer->callads();
}

void showLargeBanner() {
    if (auto* banner = BigBanner::instance.get()) banner->bannerBigBannerShow();
}

void hideLargeBanner() {
    if (auto* banner = BigBanner::instance.get()) banner->bannerBigBannerHide();
}

}  // namespace game
