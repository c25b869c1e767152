/*
 * Keeps one primary-network rectangle view, shared by all BigBanner components through a static
 * handle, and shows or hides it on request. RequestBanner replaces that view with a new one that
 * loads hidden; bannerBigBannerShow and bannerBigBannerHide then act on it, or on the mediation
 * network's MREC when that stands in. awake and onDestroy maintain the list from which the static
 * instance is chosen. Requesting, showing and hiding do nothing while the primary network is
 * gated.
 */
#include "ads/BigBanner.h"

#include <algorithm>

#include "ads/AdRevenue.h"
#include "ads/AdSupport.h"
#include "ads/AdmobIntilization.h"
#include "ads/AdsManager.h"
#include "platform/Platform.h"

namespace game {

using platform::PrimaryAds;

engine::Ref<BigBanner> BigBanner::instance;
platform::AdHandle BigBanner::bannerView = 0;
std::vector<engine::Ref<BigBanner>> BigBanner::created_;

PrimaryAds& BigBanner::ads() {
    return platform::service<PrimaryAds>(engine());
}

void BigBanner::awake() {
    instance = this;
    std::erase_if(created_, [](const engine::Ref<BigBanner>& b) { return !b; });
    created_.push_back(this);
}

// With banners A and then B alive, destroying B hands the instance back to A, while destroying A
// first leaves it at B. An emptied list makes the instance null.
void BigBanner::onDestroy() {
    std::erase_if(created_, [this](const engine::Ref<BigBanner>& b) { return !b || b == this; });
    if (instance == this) instance = created_.empty() ? nullptr : created_.back();
}

void BigBanner::toSenRquest() {
    RequestBanner();
}

void BigBanner::RequestBanner() {
    if (primaryGated(engine())) return;
    // The handle is about to be overwritten, and the old view could not be reached through it
    // afterwards.
    if (bannerView) ads().destroyBanner(bannerView);
    AdmobIntilization* primary = AdmobIntilization::_instance.get();
    const std::string unit = primary && primary->isTestIdOn ? test_bannerID : bannerID;
    bannerView = ads().createBanner(unit, PrimaryAds::BannerSize::MediumRectangle, adsPosition);
    PrimaryAds::BannerEvents events;
    events.opened = onMainThread(this, [](BigBanner&) {
        // The user opened the ad: coming back from it is no reason for an app-open ad.
        if (AdmobIntilization* p = AdmobIntilization::_instance.get()) p->isPausedDuetoAd = true;
    });
    events.paid = onMainThread(this, [](BigBanner& self, const PrimaryAds::AdValue& value) {
        self.log().info(paidLine("BigBanner view", value.micros, value.currency));
        self.paidEvent(value);
    });
    // Subscribing comes before loading, so an event raised by the load finds its handlers in
    // place.
    ads().subscribe(bannerView, std::move(events));
    ads().loadBanner(bannerView);
    ads().hideBanner(bannerView);  // it waits hidden until a show
}

void BigBanner::bannerBigBannerShow() {
    if (primaryGated(engine())) return;
    AdsManager* mediation = AdsManager::instance.get();
    // Only a gate that is plainly open (0) lets the MREC stand in for the view.
    if (engine().settings().getInt("MaxAdStop", 0) == 0 && mediation && mediation->isMrecShowing) {
        mediation->ShowMRECBanner();
        return;
    }
    if (bannerView)
        ads().showBanner(bannerView);
    else
        RequestBanner();
}

void BigBanner::bannerBigBannerHide() {
    if (primaryGated(engine())) return;
    // A show may have picked either the MREC or the view, so a hide covers both.
    if (AdsManager* mediation = AdsManager::instance.get()) mediation->HideMRECBanner();
    if (bannerView) ads().hideBanner(bannerView);
}

void BigBanner::paidEvent(const PrimaryAds::AdValue& value) {
    reportPrimaryRevenue(engine(), value);
}

}  // namespace game
