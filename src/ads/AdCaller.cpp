#include "ads/AdCaller.h"

#include "ads/AdmobIntilization.h"
#include "ads/AdsManager.h"
#include "engine/core/Engine.h"

namespace game {

engine::Ref<AdCaller> AdCaller::_inst;
int AdCaller::_countAds = 0;

void AdCaller::awake() {
    // A later load of the menu brings a second pacer; the first keeps the cooldown and the count.
    if (!_inst) _inst = this;
}

void AdCaller::onDestroy() {
    if (_inst == this) _inst = nullptr;
}

void AdCaller::callads() {
    if (!isShowAd) {
        log().info("wait 30 sec for ad");
        return;
    }
    callads2();
    // The cooldown starts even when nothing could be shown (offline, no ad loaded).
    isShowAd = false;
    log().info("show int ad");
    invoke("TimeCounterForAd", time);
}

void AdCaller::callads2() {
    if (!engine().device().networkReachable()) return;
    if (_countAds == 2) {
        _countAds = 0;
        if (auto* mediation = AdsManager::instance.get()) mediation->ShowInterstitial();
        return;
    }
    if (auto* primary = AdmobIntilization::_instance.get()) primary->ShowInterstialAd();
    _countAds += 1;
}

void AdCaller::TimeCounterForAd() {
    isShowAd = true;
}

}  // namespace game
