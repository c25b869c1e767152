/*
 * Keeps an app-open ad loaded and shows it when the app regains focus. LoadOpenApp requests the
 * ad, loaded() stores its handle with an expiry time and subscribes its events, and closing it or
 * failing to show it starts the next load. A regained focus first consults the flag
 * AdmobIntilization holds for other full-screen ads, then shows the ad, reloads or does nothing.
 */
#include "ads/AppOpen_Code.h"

#include "ads/AdRevenue.h"
#include "ads/AdSupport.h"
#include "ads/AdmobIntilization.h"
#include "platform/Platform.h"

namespace game {

using platform::AdHandle;
using platform::PrimaryAds;

PrimaryAds& AppOpen_Code::ads() {
    return platform::service<PrimaryAds>(engine());
}

void AppOpen_Code::CallingAppOpen() {
    LoadOpenApp();
}

void AppOpen_Code::LoadOpenApp() {
    if (primaryGated(engine())) return;
    if (_ad) {
        ads().destroy(_ad);
        _ad = 0;
    }
    // Cleared with each new request, so that a set flag means the latest load failed and not that
    // one is still running.
    loadFailed = false;
    log().info("Loading the app open ad.");
    ads().load(PrimaryAds::FullScreen::AppOpen, AppOpenId, screenOrientation,
               onMainThread(this, [](AppOpen_Code& self, AdHandle ad,
                                     const std::optional<platform::AdError>& e) { self.loaded(ad, e); }));
}

void AppOpen_Code::loaded(AdHandle ad, const std::optional<platform::AdError>& error) {
    if (!ad || error) {
        loadFailed = true;
        log().error("app open ad failed to load an ad with error : " + (error ? error->message : ""));
        return;
    }
    log().info("App open ad loaded with response : ");
    _ad = ad;
    // The lifetime counts from the ad's arrival, not from the request.
    _expireTime = engine().clock().now() + TIMEOUT;
    PrimaryAds::FullScreenEvents events;
    events.opened = onMainThread(this, [](AppOpen_Code& self) {
        self.log().info("App open ad full screen content opened.");
        self.log().info("Displayed app open ad");
        // While this is set, a regained focus neither shows nor reloads, which keeps LoadOpenApp
        // from destroying the ad on screen.
        self.isShowingAd = true;
    });
    events.closed = onMainThread(this, [](AppOpen_Code& self) {
        self.log().info("Closed app open ad");
        self._ad = 0;
        self.isShowingAd = false;
        self.LoadOpenApp();
    });
    events.showFailed = onMainThread(this, [](AppOpen_Code& self, const platform::AdError&) {
        self._ad = 0;
        self.LoadOpenApp();
    });
    events.paid = onMainThread(this, [](AppOpen_Code& self, const PrimaryAds::AdValue& value) {
        self.log().info(paidLine("AppOpen view", value.micros, value.currency));
        self.paidEvent(value);
    });
    ads().subscribe(ad, std::move(events));
    log().info(describeAd());
}

// Reads opposite to its name: true means an ad is held and still fresh. An ad loaded at time 100
// gives true before 100 + TIMEOUT and false from that moment on; no ad gives false.
bool AppOpen_Code::IsAppOpenAdTimedOut() const {
    return _ad && engine().clock().now() < _expireTime;
}

void AppOpen_Code::ShowAppOpenAdIfAvailable() {
    log().info("we");
    if (AdmobIntilization* primary = AdmobIntilization::_instance.get();
        primary && primary->isPausedDuetoAd) {
        // Lowered as it is used, so it holds back a single return.
        primary->isPausedDuetoAd = false;  // the return from one of the app's own full-screen ads
        return;
    }
    log().info(describeAd());
    log().info(isShowingAd ? "true" : "false");
    log().info(IsAppOpenAdTimedOut() ? "true" : "false");
    // With no ad held and no failed load neither branch runs, so a load still on its way is not
    // started twice.
    if (_ad && !isShowingAd && IsAppOpenAdTimedOut()) {
        ads().show(_ad);
        log().info("Ad Openere");
    } else if (!isShowingAd && ((_ad && !IsAppOpenAdTimedOut()) || loadFailed)) {
        // A stale ad or a failed load would otherwise leave the app without app-open ads for
        // the rest of the run: fetch a fresh one for the next return.
        LoadOpenApp();
    }
}

void AppOpen_Code::onApplicationFocus(bool focused) {
    if (focused) ShowAppOpenAdIfAvailable();
}

void AppOpen_Code::paidEvent(const PrimaryAds::AdValue& value) {
    reportPrimaryRevenue(engine(), value);
}

std::string AppOpen_Code::describeAd() const {
    return _ad ? "app open ad " + std::to_string(_ad) + " for " + AppOpenId : "no app open ad";
}

}  // namespace game
