// The advertising subsystem's component list.
#include "ads/AdCaller.h"
#include "ads/AdSupport.h"
#include "ads/AdmobIntilization.h"
#include "ads/AdsIds.h"
#include "ads/AdsManager.h"
#include "ads/AppOpen_Code.h"
#include "ads/BigBanner.h"
#include "ads/RewardedVideoAdCaller.h"
#include "ads/UmpManager.h"
#include "ads/WatchVideo.h"
#include "engine/scene/Registry.h"
#include "game/Subsystems.h"

namespace game {

namespace {

// Binds the advertising components to the text names by which scene files and scenarios reach
// them. Three helpers each add one group to the same registry: pacing and ids, the primary network
// with its consent flow, and the mediation network. An entry pairs a C++ member with a string, so
// renaming the member is harmless while its string stays, but changing a string breaks whatever
// still uses the old one. Static members are listed too, because the reset of the statics before a
// run works through the registry.
void registerPacer(engine::Registry& registry) {
    registry.add<AdCaller>("AdCaller")
        .staticField("_inst", &AdCaller::_inst)
        .staticField("_countAds", &AdCaller::_countAds)
        .field("time", &AdCaller::time)
        .field("isShowAd", &AdCaller::isShowAd)
        .op("callads", &AdCaller::callads)
        .op("callads2", &AdCaller::callads2)
        .op("TimeCounterForAd", &AdCaller::TimeCounterForAd);
    // Exposes the static instance alone; no field or operation of this component is registered
    // here.
    registry.add<AdsIds>("AdsIds").staticField("instance", &AdsIds::instance);
}

void registerPrimary(engine::Registry& registry) {
    using A = AdmobIntilization;
    registry.add<A>("AdmobIntilization")
        .staticField("_instance", &A::_instance)
        .staticField("bannerView", &A::bannerView)
        .staticField("interstitial", &A::interstitial)
        .staticField("rewardedAd", &A::rewardedAd)
        .staticField("bannerDestroyed", &A::bannerDestroyed)
        .field("isTestIdOn", &A::isTestIdOn)
        .field("bannerID", &A::bannerID)
        .field("interstitialID", &A::interstitialID)
        .field("rewardID", &A::rewardID)
        .field("adPosition", &A::adPosition)
        .field("isPausedDuetoAd", &A::isPausedDuetoAd)
        .field("_apOpen", &A::_apOpen)
        .field("_bigb", &A::_bigb)
        .op("RequestBanner", &A::RequestBanner)
        .op("bannerShow", &A::bannerShow)
        .op("bannerHide", &A::bannerHide)
        .op("BannerTop", &A::BannerTop)
        .op("BannerBottom", &A::BannerBottom)
        .op("DestroyBanner", &A::DestroyBanner)
        .op("RequestInterstitial", &A::RequestInterstitial)
        .op("ShowInterstialAd", &A::ShowInterstialAd)
        .op("RequesRewardAd", &A::RequesRewardAd)
        .op("ShowRewardAd", &A::ShowRewardAd)
        .op("DelayRequest", &A::DelayRequest);
    // IsAppOpenAdTimedOut is computed on each read, hence read-only, and reads opposite to its
    // name: true means the held ad may still be shown.
    registry.add<AppOpen_Code>("AppOpen_Code")
        .field("_ad", &AppOpen_Code::_ad)
        .field("isShowingAd", &AppOpen_Code::isShowingAd)
        .field("AppOpenId", &AppOpen_Code::AppOpenId)
        .field("screenOrientation", &AppOpen_Code::screenOrientation)
        .readOnly("IsAppOpenAdTimedOut", &AppOpen_Code::IsAppOpenAdTimedOut)
        .op("LoadOpenApp", &AppOpen_Code::LoadOpenApp)
        .op("CallingAppOpen", &AppOpen_Code::CallingAppOpen)
        .op("ShowAppOpenAdIfAvailable", &AppOpen_Code::ShowAppOpenAdIfAvailable);
    // instance, bannerView and created_ belong to the class, not to one object, so they outlive a
    // scene. created_ goes in as unnamed state: a reset empties it together with the other two,
    // and no stale entry can be handed back as the instance in a later run.
    registry.add<BigBanner>("BigBanner")
        .staticField("instance", &BigBanner::instance)
        .staticField("bannerView", &BigBanner::bannerView)
        .staticState(&BigBanner::created_)
        .field("adsPosition", &BigBanner::adsPosition)
        .field("bannerID", &BigBanner::bannerID)
        .op("RequestBanner", &BigBanner::RequestBanner)
        .op("toSenRquest", &BigBanner::toSenRquest)
        .op("bannerBigBannerShow", &BigBanner::bannerBigBannerShow)
        .op("bannerBigBannerHide", &BigBanner::bannerBigBannerHide);
    // The two read-only names are those of private members, but the values come from purposes()
    // and decision(), which turn characters into text. Before a decision exists ispersonlizd
    // therefore reads as empty text; afterwards it is "1" or "0".
    registry.add<UmpManager>("UmpManager")
        .field("isTestMode", &UmpManager::isTestMode)
        .readOnly("purposeConsentsDefault", &UmpManager::purposes)
        .readOnly("ispersonlizd", &UmpManager::decision)
        .op("LoadForm", &UmpManager::LoadForm)
        .op("Restart", &UmpManager::Restart)
        .op("ShowPrivacyOptions", &UmpManager::ShowPrivacyOptions);
}

void registerMediation(engine::Registry& registry) {
    using M = AdsManager;
    // ShowRewardedAd has no entry: it takes a C++ callable, which a text binding cannot supply, so
    // scenes go through RewardedVideoAdCaller. ShowMRECBannerPosition is bound to ShowMRECBannerAt
    // for a similar reason, since a button passes its position as text and not as an AdAnchor. The
    // plain and _Android unit ids are separate entries: the static pair is overwritten from the
    // fields by LoadAds.
    registry.add<M>("AdsManager")
        .staticField("instance", &M::instance)
        .staticField("InterstitialAdUnitId", &M::InterstitialAdUnitId)
        .staticField("RewardedAdUnitId", &M::RewardedAdUnitId)
        .field("maxSdkKey", &M::maxSdkKey)
        .field("InterstitialAdUnitId_Android", &M::InterstitialAdUnitId_Android)
        .field("RewardedAdUnitId_Android", &M::RewardedAdUnitId_Android)
        .field("BannerAdUnitId", &M::BannerAdUnitId)
        .field("MRecAdUnitId", &M::MRecAdUnitId)
        .field("bannerPosition", &M::bannerPosition)
        .field("interRequestTime", &M::interRequestTime)
        .field("rewardRequestTime", &M::rewardRequestTime)
        .field("isBannerShowing", &M::isBannerShowing)
        .field("isMrecShowing", &M::isMrecShowing)
        .field("isMaxInitialized", &M::isMaxInitialized)
        .readOnly("IsVideoLoaded", &M::IsVideoLoaded)
        .op("LoadAds", &M::LoadAds)
        .op("ShowInterstitial", &M::ShowInterstitial)
        .op("ShowBanner", &M::ShowBanner)
        .op("HideBanner", &M::HideBanner)
        .op("ShowMRECBanner", &M::ShowMRECBanner)
        .op("HideMRECBanner", &M::HideMRECBanner)
        .op("LoadInterstitial", &M::LoadInterstitial)
        .op("LoadRewardedAd", &M::LoadRewardedAd)
        .op("MuteAudio", &M::MuteAudio)
        .op("RequestInter", &M::RequestInter)
        .op("RequestVideo", &M::RequestVideo)
        .op("SelfDestroy", &M::SelfDestroy)
        .op("ShowMRECBannerPosition", &M::ShowMRECBannerAt);
    // WatchRewardedVideo asks for the ad and runs the reward once it is earned; VideoWatches
    // invokes rewardEvent at once, with no ad involved.
    registry.add<RewardedVideoAdCaller>("RewardedVideoAdCaller")
        .field("rewardEvent", &RewardedVideoAdCaller::rewardEvent)
        .op("WatchRewardedVideo", &RewardedVideoAdCaller::WatchRewardedVideo)
        .op("VideoWatches", &RewardedVideoAdCaller::VideoWatches);
    registry.add<WatchVideo>("WatchVideo").op("CallRewardedAd", &WatchVideo::CallRewardedAd);
}

}  // namespace

// Must run before the statics are reset and the scene files checked, which buildWorld does
// straight after registration; a scene that fails that check ends the start with status 2.
void registerAdsComponents(engine::Registry& registry) {
    registerPacer(registry);
    registerPrimary(registry);
    registerMediation(registry);
}

}  // namespace game
