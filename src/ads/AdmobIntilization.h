// AdmobIntilization: the primary network's presenter. Initialises the network when it starts,
// then requests a banner, an interstitial, the app-open ad, the large banner and a rewarded ad;
// shows the interstitial for the ad pacer and the mediation fallback; shares the banner slot with
// the mediation banner; and holds the flag that every full-screen ad sets so that the return
// from it brings no app-open ad. Does nothing while the "NoAds" gate is 1.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/PrimaryAds.h"

namespace game {

class AppOpen_Code;
class BigBanner;

class AdmobIntilization : public engine::Component {
public:
    static engine::Ref<AdmobIntilization> _instance;  // the first presenter created
    // The network's ads are app-wide; 0 is none.
    static platform::AdHandle bannerView;
    static platform::AdHandle interstitial;
    static platform::AdHandle rewardedAd;
    // The held banner view's load failed and it was destroyed; it stays in bannerView, unshown,
    // until the next RequestBanner.
    static bool bannerDestroyed;

    static constexpr const char* test_bannerID = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* test_interstitialID = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* test_rewardID = "ca-app-pub-3940256099942544/5224354917";

    bool isTestIdOn = false;  // use the sample units above instead of the configured ones
    std::string bannerID = test_bannerID;
    std::string interstitialID = test_interstitialID;
    std::string rewardID = test_rewardID;
    platform::AdPosition adPosition = platform::AdPosition::Bottom;
    bool isPausedDuetoAd = false;  // a full-screen ad started since the app last regained focus
    engine::Ref<AppOpen_Code> _apOpen;
    engine::Ref<BigBanner> _bigb;

    void RequestBanner();
    void bannerShow();  // shows whichever banner is in use
    void bannerHide();
    void BannerTop();
    void BannerBottom();
    void DestroyBanner();
    void RequestInterstitial();
    void ShowInterstialAd();
    bool HasAdmobInterstialAvaible();
    void RequesRewardAd();
    void ShowRewardAd();
    bool HasRewardedAvaiable();
    bool VideoWatchAdmob();
    void DelayRequest();
    void paidEvent(const platform::PrimaryAds::AdValue& value);

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    platform::PrimaryAds& ads();
    bool gated();
    template <class Fn>
    bool guarded(const char* what, Fn&& call);
    void initialized();
    void interstitialLoaded(platform::AdHandle ad, const std::optional<platform::AdError>& error);
    void rewardedLoaded(platform::AdHandle ad, const std::optional<platform::AdError>& error);
    void rewardEarned();
};

}  // namespace game
