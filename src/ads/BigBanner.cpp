#include "ads/BigBanner.h"

namespace game {

engine::Ref<BigBanner> BigBanner::instance;

void BigBanner::awake() {
    instance = this;
}

void BigBanner::onDestroy() {
    if (instance == this) instance = nullptr;
}

void BigBanner::bannerBigBannerShow() {
    // The network side (medium rectangle or the banner view) comes with the large banner work.
}

void BigBanner::bannerBigBannerHide() {
    // The network side comes with the large banner work.
}

}  // namespace game
