// The calls every scene makes at its ad moments, through the app-wide static instances. A call
// made while an instance is empty does nothing.
#pragma once

namespace game {

void requestInterstitial();  // callads on the ad pacer
void showLargeBanner();      // bannerBigBannerShow on the large banner
void hideLargeBanner();      // bannerBigBannerHide on the large banner

}  // namespace game
