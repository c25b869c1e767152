// AdsManager: the mediation network's presenter. Initialises the network once per run, keeps an
// interstitial and a rewarded video loaded with a bounded retry, runs the banner that takes the
// primary banner's place once it loads and the MREC the large banner prefers, and hands every
// revenue event to the revenue report. Does nothing while the "MaxAdStop" gate is 1.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/MediationAds.h"

namespace game {

class AdsManager : public engine::Component {
public:
    using Rewarded = std::function<void()>;

    static engine::Ref<AdsManager> instance;  // the first presenter created
    static std::string InterstitialAdUnitId;  // the units in use, copied by LoadAds
    static std::string RewardedAdUnitId;

    std::string maxSdkKey;  // the mediation account's key
    std::string InterstitialAdUnitId_Android;
    std::string RewardedAdUnitId_Android;
    std::string BannerAdUnitId;
    std::string MRecAdUnitId;
    platform::AdAnchor bannerPosition = platform::AdAnchor::BottomCenter;
    int interRequestTime = 0;            // interstitial retries since the last successful load
    int rewardRequestTime = 0;           // rewarded retries since the last successful load or reward
    bool isBannerShowing = false;        // the mediation banner loaded and is the banner in use
    bool isMrecShowing = false;          // an MREC loaded and can be shown
    std::function<void(bool)> Callback;  // optional rewarded completion hook: false on fail or close
    Rewarded rewarded;                   // the reward action of the rewarded video asked for last
    bool isMaxInitialized = false;

    void LoadAds();
    void ShowInterstitial();
    void ShowRewardedAd(Rewarded reward);
    void ShowBanner();
    void HideBanner();
    void ShowMRECBanner();
    void HideMRECBanner();
    void LoadInterstitial();
    void LoadRewardedAd();
    void MuteAudio();
    void AdRevenuePaidEvent(const std::string& adUnitId, const platform::MediationAds::ImpressionData& data);

    void RequestInter();
    void RequestVideo();
    void SelfDestroy();
    void ShowMRECBannerPosition(platform::AdAnchor position);
    void ShowMRECBannerAt(const std::string& position);  // the same, from a button's text argument
    bool IsVideoLoaded() const;
    bool getTheWatchVideo() const;

    void awake() override;
    void onDestroy() override;

private:
    platform::MediationAds& ads() const;
    bool gated() const;
    void initialized();
    void InitializeInterstitialAds();
    void InitializeBannerAds();
    void InitializeMRecAds();
    void InitializeRewardedAds();
    void retryInterstitial();
    void retryRewarded();
    void finishRewarded();
    void revenueHandler(platform::MediationAds::Events& events);
};

}  // namespace game
