/*
 * Runs the mediation network's interstitials, rewarded videos, banner and MREC, and turns to the
 * primary presenter when it has no interstitial or banner to show. The surviving instance waits a
 * moment, checks the gate and initialises the network; the completion callback then subscribes the
 * handlers of each format and starts the first loads. From there the event handlers reload after a
 * close, retry failures within a budget, and pass the banner slot to and from AdmobIntilization.
 * Full-screen shows also set a flag on the primary presenter that holds back its app-open ad.
 */
#include "ads/AdsManager.h"

#include "ads/AdRevenue.h"
#include "ads/AdSupport.h"
#include "ads/AdmobIntilization.h"
#include "platform/Platform.h"

namespace game {

using Format = platform::MediationAds::Format;
using platform::AdError;
using platform::MediationAds;

engine::Ref<AdsManager> AdsManager::instance;
std::string AdsManager::InterstitialAdUnitId;
std::string AdsManager::RewardedAdUnitId;

MediationAds& AdsManager::ads() const {
    return platform::service<MediationAds>(engine());
}

// True only for exactly 1. ShowRewardedAd reads the setting itself and stops on any value but 0,
// so a 2 would block rewarded videos while the other shows go on.
bool AdsManager::gated() const {
    return mediationGated(engine());
}

namespace {

// The flag lives on the primary presenter even when the ad is a mediation one; without a presenter
// the call does nothing.
void pauseAppOpen() {
    if (AdmobIntilization* primary = AdmobIntilization::_instance.get()) primary->isPausedDuetoAd = true;
}

}  // namespace

void AdsManager::awake() {
    // A duplicate has to return here: going on would replace the live instance and schedule a
    // second LoadAds.
    if (instance && instance != this) {
        engine().destroy(gameObject());
        return;
    }
    instance = this;
    engine().dontDestroyOnLoad(gameObject());
    // The gate is read in LoadAds, a moment later, so an AdsIds whose awake runs after this one
    // can still write MaxAdStop first.
    invoke("LoadAds", 0.01f);
}

void AdsManager::onDestroy() {
    // The test keeps a destroyed duplicate from clearing the reference to the live manager.
    if (instance == this) instance = nullptr;
}

void AdsManager::LoadAds() {
    if (gated()) return;  // the network stays uninitialised for the whole run
    // The units are copied before initialize because the loads that start from initialized read
    // these statics.
    InterstitialAdUnitId = InterstitialAdUnitId_Android;
    RewardedAdUnitId = RewardedAdUnitId_Android;
    ads().setSdkKey(maxSdkKey);
    ads().initialize(onMainThread(this, [](AdsManager& self) { self.initialized(); }));
}

void AdsManager::initialized() {
    log().info("MAX SDK Initialized");
    // Set before the calls below: the interstitial and rewarded set-ups return at once while it is
    // false.
    isMaxInitialized = true;
    InitializeInterstitialAds();
    InitializeBannerAds();
    InitializeMRecAds();
    InitializeRewardedAds();
}

// Adds the revenue handler to an event set that is still being filled, so it has to be called
// before the set is moved into subscribe.
void AdsManager::revenueHandler(MediationAds::Events& events) {
    events.revenuePaid = onMainThread(
        this, [](AdsManager& self, const std::string& unit, const MediationAds::ImpressionData& data) {
            self.AdRevenuePaidEvent(unit, data);
        });
}

void AdsManager::MuteAudio() {
    // A missing setting reads as 1, and only 0 mutes. Both load methods call this first, so a
    // changed setting reaches the network at the next load.
    ads().setMuted(engine().settings().getInt("Audio", 1) == 0);
}

// --- interstitials

void AdsManager::InitializeInterstitialAds() {
    if (!isMaxInitialized) return;
    MediationAds::Events events;
    events.loaded = onMainThread(this, [](AdsManager& self, const std::string&) {
        self.log().info("Max Interstitial ad loaded");
        self.interRequestTime = 0;
    });
    events.loadFailed = onMainThread(this, [](AdsManager& self, const std::string&, const AdError& error) {
        self.log().info("Interstitial FailedToReceiveAd=>" + error.message);
        self.retryInterstitial();
    });
    events.displayFailed = onMainThread(
        this, [](AdsManager& self, const std::string&, const AdError&) { self.retryInterstitial(); });
    events.hidden = onMainThread(this, [](AdsManager& self, const std::string&) {
        self.log().info("Interstitial ad is dismissed=>");
        // The next load waits 0.5 s, while the time scale goes to 1 at once, whatever it was
        // before.
        self.invoke("LoadInterstitial", 0.5f);
        self.engine().setTimeScale(1.0f);
    });
    revenueHandler(events);
    ads().subscribe(Format::Interstitial, std::move(events));
    LoadInterstitial();
}

// Load and display failures share one budget: three retries 5 s apart after a successful load.
void AdsManager::retryInterstitial() {
    // Counts 0, 1 and 2 each schedule a load and raise the count; at 3, the fourth failure in a
    // row returns here. Loading then rests until ShowInterstitial or RequestInter asks for it, and
    // a load that succeeds puts the count back to 0.
    if (interRequestTime > 2) return;
    interRequestTime += 1;
    invoke("LoadInterstitial", 5.0f);
    engine().setTimeScale(1.0f);
}

void AdsManager::LoadInterstitial() {
    if (!isMaxInitialized) return;
    log().info("Interstitial loading start=>");
    MuteAudio();
    ads().load(Format::Interstitial, InterstitialAdUnitId);
}

void AdsManager::ShowInterstitial() {
    if (gated()) return;  // no fallback either: this turn of the pacer shows nothing
    try {
        // isMaxInitialized is tested first so that an uninitialised network is not asked. The turn
        // then still goes on to the primary network, because LoadInterstitial returns without
        // doing anything.
        if (isMaxInitialized && ads().isReady(Format::Interstitial, InterstitialAdUnitId)) {
            log().info("Showing interstitial");
            // Raised before show, so the flag already holds when the ad takes the screen.
            pauseAppOpen();
            ads().show(Format::Interstitial, InterstitialAdUnitId);
            return;
        }
        log().info("Max Interstitial is not loaded");
        LoadInterstitial();
        AdmobIntilization* primary = AdmobIntilization::_instance.get();
        if (!primary) return;
        if (primary->HasAdmobInterstialAvaible()) {
            primary->isPausedDuetoAd = true;
            primary->ShowInterstialAd();
            log().info("AdmobAd");
        } else {
            // Needed because HasAdmobInterstialAvaible starts no load when no ad is held.
            primary->RequestInterstitial();
        }
    } catch (...) {
        // A network failing inside a show ends the turn; the ad moment goes on.
    }
}

// --- rewarded videos

void AdsManager::InitializeRewardedAds() {
    if (!isMaxInitialized) return;
    MediationAds::Events events;
    events.loaded = onMainThread(this, [](AdsManager& self, const std::string&) {
        self.log().info("RewardedAd Loaded event");
        self.rewardRequestTime = 0;
    });
    events.loadFailed = onMainThread(this, [](AdsManager& self, const std::string&, const AdError& error) {
        self.log().info("Rewarded Failed ToReceive with error code" + error.message);
        self.finishRewarded();
        self.retryRewarded();
    });
    events.displayFailed = onMainThread(this, [](AdsManager& self, const std::string&, const AdError& error) {
        self.log().info("RewardedAd FailedToShow with error code" + error.message);
        self.finishRewarded();
        // The video that could not show is spent: without a reload the button stays dead
        // until the next close or reward, which cannot come.
        self.retryRewarded();
    });
    events.hidden = onMainThread(this, [](AdsManager& self, const std::string&) {
        self.log().info("RewardedAd hidden event received");
        self.finishRewarded();
        self.LoadRewardedAd();
    });
    events.reward = onMainThread(this, [](AdsManager& self, const std::string&) {
        self.log().info("Video event for EarnedReward=>");
        self.rewardRequestTime = 0;
        self.LoadRewardedAd();
        // Run last, so the reload has already been requested if the action raises. The action is
        // not cleared here and stays until ShowRewardedAd replaces it.
        if (self.rewarded) self.rewarded();
    });
    revenueHandler(events);
    ads().subscribe(Format::Rewarded, std::move(events));
    LoadRewardedAd();
}

void AdsManager::finishRewarded() {
    // A waiting Callback gets false on a failed load, a failed show and a close alike, and is then
    // cleared so that the next event cannot call it again. The reward itself travels through
    // rewarded, not through this.
    if (Callback) Callback(false);
    Callback = nullptr;
}

void AdsManager::retryRewarded() {
    // A budget separate from that of the interstitials, with the same limit of three retries; a
    // successful load or an earned reward resets it.
    if (rewardRequestTime > 2) return;
    rewardRequestTime += 1;
    invoke("LoadRewardedAd", 5.0f);
}

// Unlike LoadInterstitial this does not test isMaxInitialized, so a new caller has to know that
// the network is up, as RequestVideo does by checking first.
void AdsManager::LoadRewardedAd() {
    log().info("Rewarded loading start=>");
    MuteAudio();
    ads().load(Format::Rewarded, RewardedAdUnitId);
}

void AdsManager::ShowRewardedAd(Rewarded reward) {
    // Any value but 0 keeps the network off here; the reward action asked for before stays.
    if (engine().settings().getInt("MaxAdStop", 0) != 0) return;
    try {
        // Stored before the ready test, so the action is kept even when no video shows.
        // AdmobIntilization::rewardEarned runs the same action, which lets a rewarded ad of the
        // primary network pay out this request.
        rewarded = std::move(reward);
        if (ads().isReady(Format::Rewarded, RewardedAdUnitId) && isMaxInitialized) {
            pauseAppOpen();
            ads().show(Format::Rewarded, RewardedAdUnitId);
        }
    } catch (...) {
        // Nothing shows; the reward action waits for a later request.
    }
}

// --- the banner and the MREC

void AdsManager::InitializeBannerAds() {
    ads().create(Format::Banner, BannerAdUnitId, bannerPosition);
    ads().setBackground(Format::Banner, BannerAdUnitId, {0, 0, 0, 0});
    MediationAds::Events events;
    events.loaded = onMainThread(this, [](AdsManager& self, const std::string&) {
        self.log().info("Max banner ad loaded");
        // The flag goes up first because the primary presenter's bannerShow routes to this banner
        // while it is true. Hiding the primary view afterwards leaves the slot to one banner.
        self.isBannerShowing = true;
        self.ShowBanner();
        if (AdmobIntilization* primary = AdmobIntilization::_instance.get()) primary->bannerHide();
        self.log().info(self.isBannerShowing ? "true" : "false");
    });
    events.loadFailed = onMainThread(this, [](AdsManager& self, const std::string&, const AdError&) {
        self.log().info("Max banner ad load failed");
        // Cleared before bannerShow is called, which would otherwise send the show back to the
        // banner that has just failed.
        self.isBannerShowing = false;
        if (AdmobIntilization* primary = AdmobIntilization::_instance.get()) primary->bannerShow();
        self.HideBanner();
        self.log().info(self.isBannerShowing ? "true" : "false");
    });
    revenueHandler(events);
    ads().subscribe(Format::Banner, std::move(events));
}

void AdsManager::ShowBanner() {
    if (!gated()) ads().show(Format::Banner, BannerAdUnitId);
}

void AdsManager::HideBanner() {
    if (!gated()) ads().hide(Format::Banner, BannerAdUnitId);
}

void AdsManager::InitializeMRecAds() {
    ads().create(Format::Mrec, MRecAdUnitId, platform::AdAnchor::TopCenter);
    MediationAds::Events events;
    events.loaded = onMainThread(this, [](AdsManager& self, const std::string&) {
        self.log().info("MAX MRec ad loaded");
        // Follows the load events only; showing or hiding the MREC does not change it.
        self.isMrecShowing = true;
    });
    events.loadFailed = onMainThread(this, [](AdsManager& self, const std::string&, const AdError& error) {
        self.log().info("MAX MRec ad failed to load with error code: " + error.code);
        self.isMrecShowing = false;
    });
    events.clicked = onMainThread(
        this, [](AdsManager& self, const std::string&) { self.log().info("MAX MRec ad clicked"); });
    revenueHandler(events);
    ads().subscribe(Format::Mrec, std::move(events));
}

void AdsManager::ShowMRECBanner() {
    if (gated()) return;
    try {
        ads().show(Format::Mrec, MRecAdUnitId);
    } catch (...) {
        // The large banner simply stays empty this time.
    }
}

void AdsManager::HideMRECBanner() {
    if (!gated()) ads().hide(Format::Mrec, MRecAdUnitId);
}

// Like every other mediation show, nothing on a device where the network is off: it was never
// initialised there, and a network that was never initialised must not be called.
void AdsManager::ShowMRECBannerPosition(platform::AdAnchor position) {
    if (gated()) return;
    ads().create(Format::Mrec, MRecAdUnitId, position);
    try {
        ads().show(Format::Mrec, MRecAdUnitId);
    } catch (...) {
        // As ShowMRECBanner: the card simply stays away this time.
    }
}

void AdsManager::ShowMRECBannerAt(const std::string& position) {
    // The name must match the EnumNames table exactly, spelling included: "top-centre" gives
    // TopCenter, while "top-center" falls through to the error and shows nothing.
    for (auto& [anchor, name] : engine::EnumNames<platform::AdAnchor>::values)
        if (position == name) return ShowMRECBannerPosition(anchor);
    log().error("AdsManager: no MREC anchor \"" + position + "\"; use one of " +
                engine::FieldCodec<platform::AdAnchor>::expected());
}

// --- the rest

void AdsManager::AdRevenuePaidEvent(const std::string& adUnitId, const MediationAds::ImpressionData& data) {
    reportMediationRevenue(engine(), adUnitId, data);
}

void AdsManager::RequestInter() {
    // Loads only when no interstitial is ready, and leaves the retry count alone.
    if (isMaxInitialized && !ads().isReady(Format::Interstitial, InterstitialAdUnitId)) LoadInterstitial();
}

void AdsManager::RequestVideo() {
    if (isMaxInitialized && !ads().isReady(Format::Rewarded, RewardedAdUnitId)) LoadRewardedAd();
}

void AdsManager::SelfDestroy() {
    // Cleared at once instead of waiting for onDestroy, so a manager that awakes before this
    // object is gone is not taken for a duplicate.
    instance = nullptr;
    engine().destroy(gameObject());
}

// A query only: unlike HasRewardedAvaiable on the primary presenter, it starts no load when the
// answer is false.
bool AdsManager::IsVideoLoaded() const {
    return isMaxInitialized && ads().isReady(Format::Rewarded, RewardedAdUnitId);
}

bool AdsManager::getTheWatchVideo() const {
    return IsVideoLoaded();
}

}  // namespace game
