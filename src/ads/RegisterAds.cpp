// The advertising subsystem's component list.
#include "ads/AdCaller.h"
#include "ads/AdmobIntilization.h"
#include "ads/AdsIds.h"
#include "ads/AdsManager.h"
#include "ads/BigBanner.h"
#include "engine/scene/Registry.h"
#include "game/Subsystems.h"

namespace game {

void registerAdsComponents(engine::Registry& registry) {
    registry.add<AdCaller>("AdCaller")
        .staticField("_inst", &AdCaller::_inst)
        .staticField("_countAds", &AdCaller::_countAds)
        .field("time", &AdCaller::time)
        .field("isShowAd", &AdCaller::isShowAd)
        .op("callads", &AdCaller::callads)
        .op("callads2", &AdCaller::callads2)
        .op("TimeCounterForAd", &AdCaller::TimeCounterForAd);
    registry.add<AdsIds>("AdsIds").staticField("instance", &AdsIds::instance);
    registry.add<AdmobIntilization>("AdmobIntilization")
        .staticField("_instance", &AdmobIntilization::_instance)
        .op("ShowInterstialAd", &AdmobIntilization::ShowInterstialAd);
    registry.add<AdsManager>("AdsManager")
        .staticField("instance", &AdsManager::instance)
        .op("ShowInterstitial", &AdsManager::ShowInterstitial);
    registry.add<BigBanner>("BigBanner")
        .staticField("instance", &BigBanner::instance)
        .op("bannerBigBannerShow", &BigBanner::bannerBigBannerShow)
        .op("bannerBigBannerHide", &BigBanner::bannerBigBannerHide);
}

}  // namespace game
