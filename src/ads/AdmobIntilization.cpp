/*
 * Loads, shows and replaces the primary network's banner, interstitial and rewarded ad. start
 * initialises the network, and its completion callback asks for the first ads; after that, a
 * full-screen ad that closes or fails to show triggers the request for its successor. The ad
 * handles are static, so all copies of the component work on the same ads. Network events come
 * back through onMainThread, which drops them once the component is destroyed. The banner slot and
 * the reward action are shared with AdsManager, which is consulted at the moment of showing or
 * rewarding.
 */
#include "ads/AdmobIntilization.h"

#include <exception>

#include "ads/AdRevenue.h"
#include "ads/AdSupport.h"
#include "ads/AdsManager.h"
#include "ads/AppOpen_Code.h"
#include "ads/BigBanner.h"
#include "platform/Platform.h"

namespace game {

using platform::AdHandle;
using platform::PrimaryAds;

engine::Ref<AdmobIntilization> AdmobIntilization::_instance;
AdHandle AdmobIntilization::bannerView = 0;
AdHandle AdmobIntilization::interstitial = 0;
AdHandle AdmobIntilization::rewardedAd = 0;
bool AdmobIntilization::bannerDestroyed = false;

PrimaryAds& AdmobIntilization::ads() {
    return platform::service<PrimaryAds>(engine());
}

bool AdmobIntilization::gated() {
    return primaryGated(engine());
}

// A network that fails inside a load or a show must not take the caller down with it: the ad
// moment that asked (a scene switch, a pacer turn) goes on, and the failure is logged. True
// when the call went through.
template <class Fn>
bool AdmobIntilization::guarded(const char* what, Fn&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        log().warning(std::string("AdmobIntilization: ") + what + " failed: " + e.what());
    } catch (...) {
        log().warning(std::string("AdmobIntilization: ") + what + " failed");
    }
    return false;
}

void AdmobIntilization::awake() {
    // Only the first presenter is recorded; a later copy is not destroyed and still works on the
    // same static handles. The reference is taken only in awake, so a copy already alive when
    // _instance is cleared does not step in.
    if (!_instance) _instance = this;
}

void AdmobIntilization::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void AdmobIntilization::start() {
    // The gate comes before any call to the network: on a gated device initialize is not called
    // from here, so the requests in initialized do not follow.
    if (gated()) return;
    ads().setPauseOnBackground(true);
    ads().initialize(onMainThread(this, [](AdmobIntilization& self) { self.initialized(); }));
}

void AdmobIntilization::initialized() {
    RequestBanner();
    RequestInterstitial();
    // Both references are optional; a null one means that format is not requested here.
    if (AppOpen_Code* appOpen = _apOpen.get()) appOpen->LoadOpenApp();
    if (BigBanner* big = _bigb.get()) big->RequestBanner();
    RequesRewardAd();
}

// --- the banner

void AdmobIntilization::RequestBanner() {
    if (gated()) return;
    // A view destroyed by its failed load is still the one held, and goes the same way.
    if (bannerView) ads().destroyBanner(bannerView);
    bannerView = ads().createBanner(isTestIdOn ? test_bannerID : bannerID, PrimaryAds::BannerSize::Standard,
                                    adPosition);
    // A new view starts with the flag down: left over from an earlier failed load, it would keep
    // bannerShow, bannerHide and the position calls from touching the view.
    bannerDestroyed = false;
    PrimaryAds::BannerEvents events;
    events.loadFailed = onMainThread(this, [](AdmobIntilization& self, const platform::AdError& error) {
        self.log().info("Banner view failed to load an ad with error : " + error.message);
        self.DestroyBanner();
    });
    events.paid = onMainThread(this, [](AdmobIntilization& self, const PrimaryAds::AdValue& value) {
        self.log().info(paidLine("Banner view", value.micros, value.currency));
        self.paidEvent(value);
    });
    // Subscribed before the load starts, so that an early failure still finds its handler.
    ads().subscribe(bannerView, std::move(events));
    log().info("Loading banner ad.");
    guarded("loading the banner", [&] { ads().loadBanner(bannerView); });
    // The view is shown 2 s after the request, whether or not it has loaded. If the load fails
    // after 1 s, DestroyBanner has set bannerDestroyed by then and bannerShow leaves the view
    // alone. The call goes by name, so the string must change with the method.
    invoke("bannerShow", 2.0f);
}

void AdmobIntilization::bannerShow() {
    if (gated()) return;
    // While the mediation banner holds the slot, a request to show a banner goes there and the
    // primary view is left as it is.
    if (AdsManager* mediation = AdsManager::instance.get(); mediation && mediation->isBannerShowing) {
        mediation->ShowBanner();
        return;
    }
    // With no view held, the request does the showing itself through its delayed call back to this
    // method.
    if (!bannerView) {
        RequestBanner();
        return;
    }
    if (!bannerDestroyed) guarded("showing the banner", [&] { ads().showBanner(bannerView); });
}

void AdmobIntilization::bannerHide() {
    // Both tests are needed: a view destroyed after a failed load keeps its non-zero handle, so
    // the handle alone does not prove that the view can be used.
    if (!gated() && bannerView && !bannerDestroyed) ads().hideBanner(bannerView);
}

void AdmobIntilization::BannerTop() {
    if (!gated() && bannerView && !bannerDestroyed)
        ads().setBannerPosition(bannerView, platform::AdPosition::Top);
}

void AdmobIntilization::BannerBottom() {
    if (!gated() && bannerView && !bannerDestroyed)
        ads().setBannerPosition(bannerView, platform::AdPosition::Bottom);
}

void AdmobIntilization::DestroyBanner() {
    if (!bannerView) return;
    ads().destroyBanner(bannerView);
    // The handle stays non-zero, so bannerShow does not start a new request after a failed load;
    // RequestBanner is what replaces the view and lowers the flag.
    bannerDestroyed = true;
}

// --- the interstitial

void AdmobIntilization::RequestInterstitial() {
    if (gated()) return;
    // The handle goes to 0 along with the ad, so that until interstitialLoaded stores the next
    // one, the show and availability methods see nothing held instead of a destroyed ad.
    if (interstitial) {
        ads().destroy(interstitial);
        interstitial = 0;
    }
    guarded("loading an interstitial", [&] {
        ads().load(PrimaryAds::FullScreen::Interstitial, isTestIdOn ? test_interstitialID : interstitialID,
                   platform::ScreenOrientation::Portrait,
                   onMainThread(this, [](AdmobIntilization& self, AdHandle ad,
                                         const std::optional<platform::AdError>& e) {
                       self.interstitialLoaded(ad, e);
                   }));
    });
}

void AdmobIntilization::interstitialLoaded(AdHandle ad, const std::optional<platform::AdError>& error) {
    // A load counts only with a non-zero handle and no error. A failure stores nothing and
    // schedules no retry; the next ShowInterstialAd that finds nothing held starts another load.
    if (!ad || error) {
        log().info("interstitial ad failed to load an ad with error : " + (error ? error->message : ""));
        return;
    }
    log().info("Interstitial ad loaded with response : " + ads().responseInfo(ad));
    interstitial = ad;
    PrimaryAds::FullScreenEvents events;
    events.paid = onMainThread(this, [](AdmobIntilization& self, const PrimaryAds::AdValue& value) {
        self.log().info(paidLine("Interstitial ad", value.micros, value.currency));
        self.paidEvent(value);
    });
    // RequestInterstitial destroys the closed ad before it loads the next, so an ad already shown
    // is not offered again.
    events.closed = onMainThread(this, [](AdmobIntilization& self) { self.RequestInterstitial(); });
    // A held ad that cannot show (gone stale) would otherwise be offered at every turn, forever.
    events.showFailed = onMainThread(
        this, [](AdmobIntilization& self, const platform::AdError&) { self.RequestInterstitial(); });
    ads().subscribe(ad, std::move(events));
}

void AdmobIntilization::ShowInterstialAd() {
    if (gated()) return;
    if (!interstitial) {
        // Nothing held (the last load failed, or is still on its way): ask for one so that a
        // failed load is not the end of interstitials on devices without the mediation network.
        RequestInterstitial();
        return;
    }
    log().info("Admob_int");
    // Set only when show returned without raising, since an ad that did not start gives no return
    // to the app to account for.
    if (guarded("showing the interstitial", [&] { ads().show(interstitial); })) isPausedDuetoAd = true;
}

// Not a plain query: a held ad that can no longer show is dropped, a new load starts, and the
// answer for this turn is false. With nothing held it returns false without loading and leaves the
// request to the caller.
bool AdmobIntilization::HasAdmobInterstialAvaible() {
    if (!interstitial) return false;
    if (ads().canShow(interstitial)) return true;
    RequestInterstitial();
    return false;
}

// --- the rewarded ad

void AdmobIntilization::RequesRewardAd() {
    if (gated()) return;
    if (rewardedAd) {
        ads().destroy(rewardedAd);
        rewardedAd = 0;
    }
    log().info("Loading the rewarded ad.");
    guarded("loading a rewarded ad", [&] {
        ads().load(PrimaryAds::FullScreen::Rewarded, isTestIdOn ? test_rewardID : rewardID,
                   platform::ScreenOrientation::Portrait,
                   onMainThread(
                       this, [](AdmobIntilization& self, AdHandle ad,
                                const std::optional<platform::AdError>& e) { self.rewardedLoaded(ad, e); }));
    });
}

void AdmobIntilization::rewardedLoaded(AdHandle ad, const std::optional<platform::AdError>& error) {
    // As with the interstitial, a failure schedules no retry; ShowRewardAd and HasRewardedAvaiable
    // ask again when they find nothing to show.
    if (!ad || error) {
        log().error("Rewarded ad failed to load an ad with error : " + (error ? error->message : ""));
        return;
    }
    log().info("Rewarded ad loaded with response : " + ads().responseInfo(ad));
    rewardedAd = ad;
    PrimaryAds::FullScreenEvents events;
    events.paid = onMainThread(this, [](AdmobIntilization& self, const PrimaryAds::AdValue& value) {
        self.log().info(paidLine("Rewarded ad", value.micros, value.currency));
        self.paidEvent(value);
    });
    events.closed = onMainThread(this, [](AdmobIntilization& self) { self.RequesRewardAd(); });
    events.showFailed =
        onMainThread(this, [](AdmobIntilization& self, const platform::AdError&) { self.RequesRewardAd(); });
    ads().subscribe(ad, std::move(events));
}

void AdmobIntilization::ShowRewardAd() {
    if (gated()) return;
    // With no ad, or one that can no longer show, the call only starts a load. rewardedLoaded does
    // not show the ad when it arrives, so the caller has to ask again.
    if (!rewardedAd || !ads().canShow(rewardedAd)) {
        RequesRewardAd();
        return;
    }
    if (guarded("showing the rewarded ad", [&] {
            ads().show(rewardedAd, onMainThread(this, [](AdmobIntilization& self) { self.rewardEarned(); }));
        }))
        isPausedDuetoAd = true;
}

void AdmobIntilization::rewardEarned() {
    // One reward action serves both networks: whatever the last rewarded-video caller asked for.
    if (AdsManager* mediation = AdsManager::instance.get(); mediation && mediation->rewarded)
        mediation->rewarded();
    // RequesRewardAd destroys the held ad, so it is put off by 0.1 s instead of running inside
    // that ad's own reward callback.
    invoke("DelayRequest", 0.1f);
    log().info("This is admob rewards");
}

// Each false answer also starts a new load; VideoWatchAdmob gives the same answer without that
// side effect.
bool AdmobIntilization::HasRewardedAvaiable() {
    if (rewardedAd && ads().canShow(rewardedAd)) return true;
    RequesRewardAd();
    return false;
}

bool AdmobIntilization::VideoWatchAdmob() {
    return rewardedAd && ads().canShow(rewardedAd);
}

// Reached by name from rewardEarned, so a rename must change that string as well.
void AdmobIntilization::DelayRequest() {
    RequesRewardAd();
}

void AdmobIntilization::paidEvent(const PrimaryAds::AdValue& value) {
    reportPrimaryRevenue(engine(), value);
}

}  // namespace game
