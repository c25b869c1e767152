// The two networks' presenters, the large banner, the app-open ad and the rewarded callers,
// against fake networks that answer when the test says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "AdFakes.h"
#include "ads/AdCaller.h"
#include "ads/AdmobIntilization.h"
#include "ads/AdsManager.h"
#include "ads/AppOpen_Code.h"
#include "ads/BigBanner.h"
#include "ads/RewardedVideoAdCaller.h"
#include "ads/WatchVideo.h"
#include "engine/core/GameObject.h"

namespace gametest {

using ::testing::ElementsAre;
using Format = platform::MediationAds::Format;
using FullScreen = platform::PrimaryAds::FullScreen;
using Lines = std::vector<std::string>;

// Dereferences the static instance unchecked, so it may be used only after an AdWorld has loaded
// scene 0. The reference belongs to that world's engine and must not be kept past it.
game::AdmobIntilization& admob() {
    return *game::AdmobIntilization::_instance;
}
// Same precondition as admob(): scene 0 must be loaded first, because the static instance is
// dereferenced without a check.
game::AdsManager& max() {
    return *game::AdsManager::instance;
}

// Runs the startup sequence twice, once with the configured units and once with test ids. The
// app-open unit reads unit-appopen in both rounds, because testIds does not change it.
TEST(PrimaryAds, InitialisesAtStartThenRequestsEveryFormatInOrder) {
    for (bool testIds : {false, true}) {
        AdWorld w;
        w.testIds = testIds;
        w.load(0);
        // Loading the scene only asks the network to start. No ad call may come before the init
        // completion, which the test fires itself on the next line.
        EXPECT_THAT(w.primary->calls.take(), ElementsAre("pause_on_background true", "init"));
        w.primary->initDone();
        // The completion is handled during a frame, not inside initDone(), so the requests appear
        // in the journal only after this step.
        w.frames(1);
        const std::string banner = testIds ? "ca-app-pub-3940256099942544/6300978111" : "unit-banner";
        const std::string inter = testIds ? "ca-app-pub-3940256099942544/1033173712" : "unit-inter";
        const std::string reward = testIds ? "ca-app-pub-3940256099942544/5224354917" : "unit-reward";
        const std::string big = testIds ? "ca-app-pub-3940256099942544/6300978111" : "unit-big";
        // The order also fixes the handles. The fake numbers from 1 and gives a banner its handle
        // at creation, so the small banner is 1 and the large one 2, while a full-screen ad gets
        // its handle only when its load completes. The large banner is hidden right after its load
        // request so that it does not appear unasked.
        EXPECT_THAT(
            w.primary->calls.take(),
            ElementsAre("create banner " + banner + " bottom", "load view 1", "load interstitial " + inter,
                        "load app_open unit-appopen portrait", "create mrec " + big + " centre",
                        "load view 2", "hide view 2", "load rewarded " + reward));
        // The small banner is shown by a timer, not by its load, so the test has to run past that
        // delay. Since take() empties the journal, the single line below is all that happened in
        // those two seconds.
        w.seconds(2.0f);
        EXPECT_THAT(w.primary->calls.take(), ElementsAre("show view 1"));
        EXPECT_EQ(w.count("info: Loading banner ad."), 1);
        EXPECT_EQ(w.count("info: Loading the app open ad."), 1);
        EXPECT_EQ(w.count("info: Loading the rewarded ad."), 1);
    }
}

// Covers the stored audio setting as well as the setup order. Only a stored 0 mutes; a missing
// key, 1 and an unexpected 7 all leave the sound on.
TEST(MediationAds, InitialisesAHundredthOfASecondAfterCreationAndSetsUpEveryFormat) {
    struct Case {
        int audio;  // -1: no key
        const char* mute;
    } cases[] = {{-1, "mute false"}, {1, "mute false"}, {0, "mute true"}, {7, "mute false"}};
    for (const Case& c : cases) {
        AdWorld w(4096, c.audio);
        w.load(0);
        EXPECT_TRUE(w.mediation->calls.take().empty());
        // One frame at 60 fps lasts about 0.0167 s, which is longer than the 0.01 s delay, so a
        // single frame is enough for the init to fire.
        w.frames(1);
        EXPECT_THAT(w.mediation->calls.take(), ElementsAre("set_key key-1", "init"));
        w.mediation->initDone();
        w.frames(1);
        EXPECT_EQ(w.count("info: MAX SDK Initialized"), 1);
        EXPECT_TRUE(max().isMaxInitialized);
        // The mute state is sent again before each full-screen load, which is why the same line is
        // expected twice. The two banner formats are created before they are subscribed to, and
        // neither is shown during setup.
        EXPECT_THAT(
            w.mediation->calls.take(),
            ElementsAre("subscribe interstitial", c.mute, "load interstitial max-inter",
                        "create banner max-banner bottom-centre", "background banner max-banner 0 0 0 0",
                        "subscribe banner", "create mrec max-mrec top-centre", "subscribe mrec",
                        "subscribe rewarded", c.mute, "load rewarded max-reward"));
    }
}

TEST(AdGatesOnNetworks, SmallDevicesNeverTouchTheGatedNetwork) {
    {  // 1024 MB: both off; every operation returns at once
        // At 1024 MB the gates store both NoAds and MaxAdStop as 1, which turns off the primary
        // and the mediation presenter alike.
        AdWorld w(1024);
        w.load(0);
        w.seconds(1.0f);
        admob().ShowInterstialAd();
        admob().ShowRewardAd();
        admob().RequestBanner();
        max().ShowInterstitial();
        max().ShowRewardedAd([] { FAIL() << "no reward on a gated device"; });
        max().ShowMRECBannerPosition(platform::AdAnchor::Centered);
        game::BigBanner::instance->bannerBigBannerShow();
        // Losing and regaining the focus is what normally brings up the app-open ad, so this
        // covers the one path that no direct call above reaches.
        w.engine->setFocus(false);
        w.frames(1);
        w.engine->setFocus(true);
        w.frames(1);
        EXPECT_TRUE(w.primary->calls.take().empty());
        EXPECT_TRUE(w.mediation->calls.take().empty());
        // The gated call returns before it stores the reward action. On an open gate the action is
        // stored even when no video is ready, so an empty action here shows that the gate was
        // checked first.
        EXPECT_FALSE(max().rewarded);
    }
    {  // 1536 MB: only the mediation network is off, and its turn does not fall back
        // At 1536 MB only MaxAdStop is stored, so the primary network runs as usual while the
        // mediation presenter stays off.
        AdWorld w(1536);
        w.load(0);
        w.seconds(1.0f);
        EXPECT_TRUE(w.mediation->calls.take().empty());
        EXPECT_FALSE(max().isMaxInitialized);
        w.primary->initDone();
        w.frames(1);
        // An interstitial has to be held here. Otherwise the silence after ShowInterstitial()
        // could simply mean that the primary network had nothing to show.
        w.primary->completeLoad(FullScreen::Interstitial);
        w.frames(1);
        w.primary->calls.take();
        max().ShowInterstitial();
        EXPECT_TRUE(w.primary->calls.take().empty());
        // The medium rectangle at a position of its own: a network never initialised is never called.
        max().ShowMRECBannerPosition(platform::AdAnchor::Centered);
        max().ShowMRECBanner();
        max().HideMRECBanner();
        EXPECT_TRUE(w.mediation->calls.take().empty());
        // The large banner has its own choice of network. With mediation gated it uses the primary
        // view, handle 2, which was created when the primary network started.
        game::BigBanner::instance->bannerBigBannerShow();
        EXPECT_THAT(w.primary->calls.take(), ElementsAre("show view 2"));
        EXPECT_TRUE(w.mediation->calls.take().empty());
    }
}

TEST(MediationAds, InterstitialFailuresShareThreeRetriesFiveSecondsApart) {
    AdWorld w;
    w.startNetworks();
    // Raises one failure and returns how many reloads fall between about 4.9 and 5.1 seconds
    // later. The first frame handles the failure, and the count taken at 4.9 s is subtracted, so a
    // reload that came too early would give 0 instead of 1.
    auto failAndCountReloads = [&](bool display) {
        if (display)
            w.mediation->displayFailed(Format::Interstitial, "max-inter");
        else
            w.mediation->loadFailed(Format::Interstitial, "max-inter", "no fill");
        w.frames(1);
        w.mediation->calls.take();
        w.seconds(4.9f);
        int early = w.mediation->calls.count("load interstitial max-inter");
        w.seconds(0.2f);
        return w.mediation->calls.count("load interstitial max-inter") - early;
    };
    // count() covers the whole run and is not reset by take(), so the load made during setup has
    // to be subtracted later.
    const int before = w.mediation->calls.count("load interstitial max-inter");
    EXPECT_EQ(failAndCountReloads(false), 1);
    EXPECT_EQ(failAndCountReloads(true), 1);
    EXPECT_EQ(failAndCountReloads(false), 1);
    EXPECT_EQ(failAndCountReloads(false), 0);  // the fourth in a row is not retried
    // The counter stops at the limit: the failures take it to 1, 2 and 3, and the fourth leaves it
    // at 3 and schedules nothing.
    EXPECT_EQ(max().interRequestTime, 3);
    // Three lines for four failures, because the second one was a display failure, which uses up a
    // retry without writing this text.
    EXPECT_EQ(w.count("info: Interstitial FailedToReceiveAd=>no fill"), 3);
    // Checks the total as well as the window, so that a retry fired outside the 4.9 to 5.1 second
    // span would also be noticed.
    EXPECT_EQ(w.mediation->calls.count("load interstitial max-inter") - before, 3);
    // A successful load sets the counter back to 0, which gives the next failure a full set of
    // retries again.
    w.mediation->loaded(Format::Interstitial, "max-inter");
    w.frames(1);
    EXPECT_EQ(max().interRequestTime, 0);
    EXPECT_EQ(failAndCountReloads(false), 1);
}

TEST(MediationAds, PacerTurnFallsBackToThePrimaryInterstitial) {
    AdWorld w;
    w.startNetworks();
    // The primary interstitial must be loaded before the turn, since the fallback shows only an ad
    // that is already held.
    platform::AdHandle inter = w.primary->completeLoad(FullScreen::Interstitial);
    w.frames(1);
    w.primary->calls.take();
    w.mediation->calls.take();
    w.takeLogs();
    // Setting the static counter picks the turn directly. Playing the first two turns would run
    // into the pacer's 30 second cooldown.
    game::AdCaller::_countAds = 2;  // the pacer's third turn
    game::AdCaller::_inst->callads();
    // The log order follows the control flow: the mediation presenter finds nothing ready,
    // requests a new load, then passes the turn to the primary presenter, and the pacer writes its
    // own line last.
    EXPECT_THAT(w.takeLogs(),
                ElementsAre("info: Max Interstitial is not loaded", "info: Interstitial loading start=>",
                            "info: Admob_int", "info: AdmobAd", "info: show int ad"));
    EXPECT_THAT(w.mediation->calls.take(), ElementsAre("ready interstitial max-inter false", "mute false",
                                                       "load interstitial max-inter"));
    const std::string h = std::to_string(inter);
    // The fallback asks whether the ad can be shown before it shows it, whereas a direct
    // ShowInterstialAd() call goes straight to the show.
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("can_show " + h + " true", "show " + h));
    EXPECT_TRUE(admob().isPausedDuetoAd);

    // The mediation interstitial, once loaded, is preferred; a failure inside the show is dropped.
    w.mediation->ready[Format::Interstitial] = true;
    w.mediation->raiseOnShow = true;
    // Cleared by hand so that the last check proves this second show sets the flag itself, even
    // though the network call fails.
    admob().isPausedDuetoAd = false;
    // Called on the presenter and not through callads(), whose cooldown from the turn above would
    // still be running.
    max().ShowInterstitial();
    EXPECT_THAT(w.takeLogs(), ElementsAre("info: Showing interstitial"));
    EXPECT_TRUE(admob().isPausedDuetoAd);
}

TEST(PrimaryAds, ATurnWithNoInterstitialHeldAsksForOneAndShowsNothing) {
    AdWorld w(1536);  // no mediation network to fall back on
    w.load(0);
    w.primary->initDone();
    w.frames(1);
    w.primary->completeLoad(FullScreen::Interstitial, false);
    w.frames(1);
    EXPECT_EQ(w.count("info: interstitial ad failed to load an ad with error : network failure"), 1);
    w.primary->calls.take();
    // With nothing held, the call turns into a load request. The pause flag must stay false in
    // that case, or the next return to the app would skip its app-open ad for no reason.
    admob().ShowInterstialAd();
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("load interstitial unit-inter"));
    EXPECT_FALSE(admob().isPausedDuetoAd);
    platform::AdHandle inter = w.primary->completeLoad(FullScreen::Interstitial);
    w.frames(1);
    admob().ShowInterstialAd();
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("show " + std::to_string(inter)));

    // Closing it asks for the next; an interstitial that cannot show (stale) is replaced too.
    w.primary->adEvents[inter].closed();
    w.frames(1);
    EXPECT_THAT(w.primary->calls.take(),
                ElementsAre("destroy " + std::to_string(inter), "load interstitial unit-inter"));
    platform::AdHandle stale = w.primary->completeLoad(FullScreen::Interstitial);
    w.frames(1);
    w.primary->usable[stale] = false;
    // This query has side effects: when the held ad can no longer be shown, it destroys it and
    // requests another at once, without waiting for a frame.
    EXPECT_FALSE(admob().HasAdmobInterstialAvaible());
    EXPECT_THAT(w.primary->calls.take(),
                ElementsAre("can_show " + std::to_string(stale) + " false",
                            "destroy " + std::to_string(stale), "load interstitial unit-inter"));
}

TEST(PrimaryAds, BannerThatFailsToLoadIsDestroyedAndStaysAwayUntilTheNextRequest) {
    AdWorld w(1536);
    w.load(0);
    w.primary->initDone();
    w.frames(1);
    w.primary->calls.take();
    // View 1 is the small banner, the first handle the fake gives out.
    w.primary->bannerEvents[1].loadFailed({"no_fill", "nothing to show"});
    w.frames(1);
    EXPECT_EQ(w.count("info: Banner view failed to load an ad with error : nothing to show"), 1);
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("destroy view 1"));
    // The show scheduled at startup still fires, but it must not touch a view that failed to load.
    // The three calls after it are ignored for the same reason.
    w.seconds(2.0f);  // the scheduled bannerShow
    admob().bannerShow();
    admob().bannerHide();
    admob().BannerTop();
    EXPECT_TRUE(w.primary->calls.take().empty());
    admob().DestroyBanner();  // still the view held: destroyed again
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("destroy view 1"));
    admob().RequestBanner();  // the destroyed view is still the one held: it is destroyed again
    // Read after the request, because RequestBanner() has just replaced the static handle with
    // that of the new view.
    const std::string view = std::to_string(game::AdmobIntilization::bannerView);
    EXPECT_THAT(w.primary->calls.take(),
                ElementsAre("destroy view 1", "create banner unit-banner bottom", "load view " + view));
    // Positioning reaches the network again, which shows that the new request has ended the state
    // in which banner calls were ignored.
    admob().BannerTop();
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("position view " + view + " top"));
}

TEST(MediationAds, BannerSlotGoesToWhicheverBannerLoadedLast) {
    AdWorld w;
    w.startNetworks();
    // Lets the scheduled show of the primary banner happen first, so the slot is occupied when the
    // mediation banner loads.
    w.seconds(2.0f);
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("show view 1"));
    w.mediation->loaded(Format::Banner, "max-banner");
    w.frames(1);
    EXPECT_THAT(w.takeLogs(), ElementsAre("info: Max banner ad loaded", "info: true"));
    EXPECT_THAT(w.mediation->calls.take(), ElementsAre("show banner max-banner"));
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("hide view 1"));
    // The call goes to the primary presenter, but it is passed on to the mediation banner, so
    // callers need not know which network holds the slot.
    admob().bannerShow();  // the mediation banner is the one in use
    EXPECT_THAT(w.mediation->calls.take(), ElementsAre("show banner max-banner"));
    EXPECT_TRUE(w.primary->calls.take().empty());
    // A failed load hands the slot back: the primary banner is shown again and the mediation one
    // hidden, the reverse of the switch above.
    w.mediation->loadFailed(Format::Banner, "max-banner");
    w.frames(1);
    EXPECT_THAT(w.takeLogs(), ElementsAre("info: Max banner ad load failed", "info: false"));
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("show view 1"));
    EXPECT_THAT(w.mediation->calls.take(), ElementsAre("hide banner max-banner"));
}

TEST(LargeBanner, PrefersALoadedMrecAndHidesBoth) {
    AdWorld w;
    w.load(0);
    game::BigBanner& big = *game::BigBanner::instance;
    // No init completion has been fired yet, so the small banner does not exist and the large one
    // receives handle 1 instead of its usual 2.
    big.bannerBigBannerShow();  // before the primary network started: a view is requested, nothing shows
    EXPECT_THAT(w.primary->calls.take(),
                ElementsAre("pause_on_background true", "init", "create mrec unit-big centre", "load view 1",
                            "hide view 1"));
    big.bannerBigBannerShow();
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("show view 1"));
    w.startNetworks();  // the primary network's start replaces the view
    w.mediation->loaded(Format::Mrec, "max-mrec");
    w.frames(1);
    EXPECT_EQ(w.count("info: MAX MRec ad loaded"), 1);
    big.bannerBigBannerShow();
    EXPECT_TRUE(w.primary->calls.take().empty());
    EXPECT_THAT(w.mediation->calls.take(), ElementsAre("show mrec max-mrec"));
    // Hiding goes to both networks whichever one is showing, so a switch between show and hide
    // cannot leave a rectangle on screen.
    big.bannerBigBannerHide();
    EXPECT_THAT(w.mediation->calls.take(), ElementsAre("hide mrec max-mrec"));
    EXPECT_THAT(w.primary->calls.take(),
                ElementsAre("hide view " + std::to_string(game::BigBanner::bannerView)));
    // A failed MREC load withdraws the preference, and the next show goes back to the primary
    // view.
    w.mediation->loadFailed(Format::Mrec, "max-mrec");
    w.frames(1);
    EXPECT_EQ(w.count("info: MAX MRec ad failed to load with error code: no_fill"), 1);
    big.bannerBigBannerShow();
    EXPECT_TRUE(w.mediation->calls.take().empty());
    EXPECT_THAT(w.primary->calls.take(),
                ElementsAre("show view " + std::to_string(game::BigBanner::bannerView)));
}

TEST(LargeBanner, AMenuReloadKeepsAWorkingInstanceAndOnePresenterOfEachKind) {
    AdWorld w;
    w.startNetworks();
    game::BigBanner* first = game::BigBanner::instance.get();
    game::AdmobIntilization* admobFirst = &admob();
    w.load(1);
    w.load(0);  // a second copy of the app-wide object, which destroys itself
    // Two frames give the copy time to remove itself and also outlast the 0.01 s after which a
    // surviving mediation presenter would have started its network.
    w.frames(2);
    EXPECT_EQ(game::BigBanner::instance.get(), first);
    EXPECT_EQ(&admob(), admobFirst);
    EXPECT_EQ(w.engine->findAll<game::AdsManager>().size(), 1u);
    EXPECT_EQ(w.engine->findAll<game::AdmobIntilization>().size(), 1u);
    // The copy never started its own networks.
    EXPECT_EQ(w.primary->calls.count("init"), 1);
    EXPECT_EQ(w.mediation->calls.count("init"), 1);
    w.primary->calls.take();
    game::BigBanner::instance->bannerBigBannerShow();
    EXPECT_EQ(w.primary->calls.take().size(), 1u);
}

TEST(AppOpen, ShowsOnReturnUnlessTheAppsOwnFullScreenAdCausedIt) {
    AdWorld w(1536);
    w.load(0);
    w.primary->initDone();
    w.frames(1);
    platform::AdHandle ad = w.primary->completeLoad(FullScreen::AppOpen);
    w.frames(1);
    EXPECT_EQ(w.count("info: App open ad loaded with response : "), 1);
    game::AppOpen_Code& appOpen = *w.engine->findAll<game::AppOpen_Code>().front();
    // True for an ad loaded a moment ago: read the result as "still fresh enough to show", not as
    // the name suggests.
    EXPECT_TRUE(appOpen.IsAppOpenAdTimedOut());
    w.primary->calls.take();

    // The flag covers exactly one return. The first return clears it and shows nothing, and the
    // second shows the ad that was held all along.
    admob().isPausedDuetoAd = true;  // an interstitial was asked for, shown or not
    w.returnToApp();
    EXPECT_FALSE(admob().isPausedDuetoAd);
    EXPECT_TRUE(w.primary->calls.take().empty());

    w.returnToApp();
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("show " + std::to_string(ad)));
    EXPECT_EQ(w.count("info: Ad Openere"), 1);
    w.primary->adEvents[ad].opened();
    w.frames(1);
    EXPECT_TRUE(appOpen.isShowingAd);
    w.returnToApp();  // a return while it is up shows it no second time
    w.primary->adEvents[ad].closed();
    w.frames(1);
    EXPECT_EQ(w.count("info: Closed app open ad"), 1);
    // The journal was last emptied before the ad opened, so this single load line also proves that
    // the return in between made no second show call.
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("load app_open unit-appopen portrait"));
    EXPECT_EQ(w.count("info: Ad Openere"), 1);
}

TEST(AppOpen, AStaleOrFailedAdIsReplacedOnTheNextReturnAndNotShown) {
    AdWorld w(1536);
    w.load(0);
    w.primary->initDone();
    w.frames(1);
    w.primary->completeLoad(FullScreen::AppOpen);
    w.frames(1);
    w.primary->calls.take();
    // Moves the clock just past four hours without running frames, so the ad ages while no timer
    // gets a chance to fire.
    w.engine->clock().advance(std::chrono::hours(4) + std::chrono::seconds(1));
    w.returnToApp();
    EXPECT_EQ(w.count("info: Ad Openere"), 0);
    // Handles 1 and 2 went to the two banner views, so the first full-screen ad to complete is 3.
    // The old ad is destroyed before its replacement is requested.
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("destroy 3", "load app_open unit-appopen portrait"));
    w.primary->completeLoad(FullScreen::AppOpen, false, "network");
    w.frames(1);
    EXPECT_EQ(w.count("error: app open ad failed to load an ad with error : network failure"), 1);
    // Now no ad is held at all, because the replacement failed. The return asks for another but
    // has nothing to show.
    w.returnToApp();
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("load app_open unit-appopen portrait"));
    EXPECT_EQ(w.count("info: Ad Openere"), 0);
}

TEST(LargeBanner, OpeningItsAdMeansNoAppOpenAdOnTheReturn) {
    AdWorld w(1536);
    w.load(0);
    w.primary->initDone();
    w.frames(1);
    // The app-open ad must be ready, so that its absence on the return can only come from the
    // pause flag set by the banner's opened event.
    w.primary->completeLoad(FullScreen::AppOpen);
    w.frames(1);
    w.primary->bannerEvents[game::BigBanner::bannerView].opened();
    w.frames(1);
    EXPECT_TRUE(admob().isPausedDuetoAd);
    w.returnToApp();
    EXPECT_EQ(w.count("info: Ad Openere"), 0);
}

// An AdWorld with both networks started and a button whose rewards are counted. The listener
// captures this, so the object must stay where it was built. The startup calls are gone from
// take() but still included in count(), which is why load totals in these tests begin at 1.
struct RewardWorld : AdWorld {
    int rewards = 0;
    game::RewardedVideoAdCaller* caller = nullptr;
    RewardWorld() {
        startNetworks();
        engine::GameObject& button = engine->createObject("RewardButton");
        caller = &button.addComponent<game::RewardedVideoAdCaller>();
        caller->rewardEvent.addListener([this] { ++rewards; });
        frames(1);
    }
};

// The mediation gate is read two ways: the rewarded show stops on anything but 0, the large
// banner takes the MREC only on 0, everything else stops only on 1. A stray value (2) shows it.
TEST(AdGatesOnNetworks, EachCallReadsTheMediationGateItsOwnWay) {
    for (int gate : {0, 2}) {
        AdWorld w;
        // Stored before the networks start, because the gate is already consulted during startup.
        // A 4096 MB device writes no gate key itself, so the value survives.
        w.store.setInt("MaxAdStop", gate);
        w.startNetworks();
        EXPECT_TRUE(max().isMaxInitialized) << gate;
        w.mediation->ready[Format::Rewarded] = true;
        max().ShowRewardedAd([] {});
        // With gate 0 the action is stored and the video shown. With gate 2 the call returns
        // before either, although the network was initialised and reports a video ready.
        EXPECT_EQ(static_cast<bool>(max().rewarded), gate == 0) << gate;
        EXPECT_EQ(w.mediation->calls.count("show rewarded max-reward"), gate == 0 ? 1 : 0) << gate;
        w.mediation->loaded(Format::Mrec, "max-mrec");
        w.frames(1);
        w.primary->calls.take();
        w.mediation->calls.take();
        game::BigBanner::instance->bannerBigBannerShow();
        EXPECT_EQ(w.mediation->calls.take().size(), gate == 0 ? 1u : 0u) << gate;
        EXPECT_EQ(w.primary->calls.take().size(), gate == 0 ? 0u : 1u) << gate;
    }
}

TEST(RewardedVideo, TheRewardRunsOnceAndTheNextVideoIsAskedForOnRewardAndClose) {
    RewardWorld w;
    w.caller->WatchRewardedVideo();  // nothing ready: nothing shows, the action waits
    EXPECT_THAT(w.mediation->calls.take(), ElementsAre("ready rewarded max-reward false"));
    EXPECT_TRUE(max().rewarded);
    w.mediation->ready[Format::Rewarded] = true;
    // This stores the action again in place of the one that was waiting, so a single reward event
    // gives one reward and not two.
    w.caller->WatchRewardedVideo();
    EXPECT_THAT(w.mediation->calls.take(),
                ElementsAre("ready rewarded max-reward true", "show rewarded max-reward"));
    EXPECT_TRUE(admob().isPausedDuetoAd);
    // Both events are raised before the frame, so they queue up and are handled in the order they
    // were raised, within one frame.
    w.mediation->reward(Format::Rewarded, "max-reward");
    w.mediation->hidden(Format::Rewarded, "max-reward");
    w.frames(1);
    EXPECT_EQ(w.rewards, 1);
    EXPECT_THAT(w.takeLogs(),
                ElementsAre("info: Video event for EarnedReward=>", "info: Rewarded loading start=>",
                            "info: RewardedAd hidden event received", "info: Rewarded loading start=>"));
    EXPECT_EQ(w.mediation->calls.count("load rewarded max-reward"), 3);  // setup, reward, close
}

TEST(RewardedVideo, ARewardForADestroyedCallerGivesNothing) {
    RewardWorld w;
    w.mediation->ready[Format::Rewarded] = true;
    w.caller->WatchRewardedVideo();
    // The caller disappears while its video is up. The presenter still handles and logs the
    // reward, but the action it holds must no longer reach the listener.
    w.engine->destroy(w.caller->gameObject());
    w.frames(1);
    w.mediation->reward(Format::Rewarded, "max-reward");
    w.frames(1);
    EXPECT_EQ(w.rewards, 0);
    EXPECT_EQ(w.count("info: Video event for EarnedReward=>"), 1);
}

TEST(RewardedVideo, AFailedDisplayIsReloadedWithinTheRetryBudget) {
    RewardWorld w;
    for (int i = 0; i < 4; ++i) {
        w.mediation->displayFailed(Format::Rewarded, "max-reward", "expired");
        w.frames(1);
        w.seconds(5.0f);
    }
    EXPECT_EQ(w.count("info: RewardedAd FailedToShow with error codeexpired"), 4);
    // One load from setup plus three retries; the fourth display failure is logged but not
    // retried.
    EXPECT_EQ(w.mediation->calls.count("load rewarded max-reward"), 1 + 3);
    // Load failures draw on the same retry budget as display failures, so this one is logged and
    // starts no reload.
    w.mediation->loadFailed(Format::Rewarded, "max-reward", "no fill");
    w.frames(1);
    w.seconds(5.0f);
    EXPECT_EQ(w.mediation->calls.count("load rewarded max-reward"), 1 + 3);
    EXPECT_EQ(w.count("info: Rewarded Failed ToReceive with error codeno fill"), 1);
}

TEST(RewardedVideo, APrimaryRewardRunsTheLastCallersActionAndReloadsTwice) {
    RewardWorld w;
    platform::AdHandle ad = w.primary->completeLoad(FullScreen::Rewarded);
    w.frames(1);
    // The action is kept by the mediation presenter, yet the primary network's reward below runs
    // it, so this call is needed even though it shows nothing.
    w.caller->WatchRewardedVideo();  // stores the action; the mediation network has none ready
    w.primary->calls.take();
    admob().ShowRewardAd();
    EXPECT_THAT(w.primary->calls.take(),
                ElementsAre("can_show " + std::to_string(ad) + " true", "show " + std::to_string(ad)));
    // This is the callback handed to show(), so it exists only once the ad has been shown.
    w.primary->rewards[ad]();
    w.frames(1);
    EXPECT_EQ(w.rewards, 1);
    EXPECT_EQ(w.count("info: This is admob rewards"), 1);
    // The reward itself is given in this frame, but the reload is delayed and shows up only after
    // the next 0.1 s.
    EXPECT_TRUE(w.primary->calls.take().empty());
    w.seconds(0.1f);
    w.frames(1);
    EXPECT_THAT(w.primary->calls.take(),
                ElementsAre("destroy " + std::to_string(ad), "load rewarded unit-reward"));
    w.primary->adEvents[ad].closed();
    w.frames(1);
    // Only a load this time, since the ad was already destroyed by the reload that followed the
    // reward.
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("load rewarded unit-reward"));
}

TEST(RewardedVideo, TheProbeButtonAsksOnlyWhenOnline) {
    RewardWorld w;
    engine::GameObject& probe = w.engine->createObject("Probe");
    auto& watch = probe.addComponent<game::WatchVideo>();
    // The device is shared with the running engine, so changing the field takes effect on the next
    // call.
    w.device.network = false;
    watch.CallRewardedAd();
    EXPECT_TRUE(w.primary->calls.take().empty());
    w.device.network = true;
    watch.CallRewardedAd();  // none held: the probe makes the presenter load one
    EXPECT_THAT(w.primary->calls.take(), ElementsAre("load rewarded unit-reward"));
}

TEST(NetworkCallbacks, ComeFromSeveralThreadsAndAreHandledOnTheMainThreadInOrder) {
    AdWorld w;
    w.startNetworks();
    std::vector<std::thread::id> handledOn;
    // The sink runs on whichever thread writes the log line, so it records where each event was
    // handled. The vector has no lock and relies on what the test checks: that logging happens on
    // the main thread alone.
    w.engine->log().addSink(
        [&](engine::LogLevel, const std::string&) { handledOn.push_back(std::this_thread::get_id()); });
    // Each thread raises its event after the previous one's, as a network's threads would.
    std::vector<std::function<void()>> raises = {
        [&] { w.mediation->loaded(Format::Interstitial, "max-inter"); },
        [&] { w.mediation->loadFailed(Format::Mrec, "max-mrec"); },
        [&] { w.mediation->loaded(Format::Rewarded, "max-reward"); },
        [&] { w.mediation->loaded(Format::Mrec, "max-mrec"); },
    };
    // Joining each thread before starting the next fixes the order of the events while still
    // raising them from different threads.
    for (auto& raise : raises) std::thread(raise).join();
    std::thread([&] {
        w.primary->bannerEvents[1].paid({2500, "EUR", platform::PrimaryAds::Precision::Precise});
    }).join();
    EXPECT_TRUE(w.takeLogs().empty());  // nothing runs off the main thread
    w.frames(1);
    // All five events are handled in a single frame, in the order raised and across both networks.
    // The paid amount is logged as received, without conversion.
    EXPECT_THAT(w.takeLogs(), ElementsAre("info: Max Interstitial ad loaded",
                                          "info: MAX MRec ad failed to load with error code: no_fill",
                                          "info: RewardedAd Loaded event", "info: MAX MRec ad loaded",
                                          "info: Banner view paid 2500 EUR."));
    for (auto id : handledOn) EXPECT_EQ(id, w.mainThread);
    // The MREC failed first and loaded afterwards, so the flag is true only if the two events were
    // handled in that order.
    EXPECT_TRUE(max().isMrecShowing);
}

}  // namespace gametest
