// The ad networks' stand-ins on their own: what the mediation network holds per ad unit across a
// show, how its banner and MREC reload when the refresh period changes mid-run, and the paid
// events both networks make by themselves where no scenario steers them (a window).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/media/overlay/Overlay.h"
#include "engine/scene/Registry.h"
#include "engine/store/SettingsStore.h"
#include "standins/Hub.h"
#include "standins/MediationStandin.h"
#include "standins/PrimaryStandin.h"

namespace {

using Format = platform::MediationAds::Format;

struct AdStandinAlone : ::testing::Test {
    engine::Registry registry;
    engine::MemorySettingsStore store;
    engine::FixedDevice device;
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(registry, store, device);
    std::unique_ptr<standins::MediationStandin> max;
    std::vector<std::string> heard;

    void SetUp() override {
        engine->log().setStderr(false);
        standins::Hub::of(*engine).useFrameClock(60);
        max = std::make_unique<standins::MediationStandin>(*engine);
        bool ready = false;
        max->initialize([&] { ready = true; });
        frames(31);
        ASSERT_TRUE(ready);
        platform::MediationAds::Events events;
        events.loaded = [this](const std::string&) { heard.push_back("loaded"); };
        events.hidden = [this](const std::string&) { heard.push_back("hidden"); };
        events.reward = [this](const std::string&) { heard.push_back("reward"); };
        max->subscribe(Format::Rewarded, events);
        max->subscribe(Format::Banner, events);
    }
    void TearDown() override {
        max.reset();
        engine.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            standins::Hub::of(*engine).beforeFrame(engine->time().frameCount + 1);
            engine->frame(1.0f / 60, false);
        }
    }
    int count(const std::string& what) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), what));
    }
};

// The app asks for its next rewarded video as soon as the reward is earned, while the video is
// still up: the ad that answers `loaded` then is the one ready once the video is closed.
TEST_F(AdStandinAlone, AnAdLoadedWhileTheLastOnePlaysIsReadyAfterTheClose) {
    max->load(Format::Rewarded, "unit");
    frames(30);
    ASSERT_TRUE(max->isReady(Format::Rewarded, "unit"));
    max->show(Format::Rewarded, "unit");
    frames(30);
    max->userReward();
    frames(1);
    ASSERT_EQ(count("reward"), 1);
    max->load(Format::Rewarded, "unit");
    frames(30);
    EXPECT_EQ(count("loaded"), 2);
    EXPECT_FALSE(max->isReady(Format::Rewarded, "unit"));  // the one on screen is spent
    max->userClose(Format::Rewarded);
    frames(1);
    ASSERT_EQ(count("hidden"), 1);
    EXPECT_TRUE(max->isReady(Format::Rewarded, "unit"));
    max->show(Format::Rewarded, "unit");  // and it shows: the user can earn a second reward
    frames(30);
    max->userReward();
    frames(1);
    EXPECT_EQ(count("reward"), 2);
}

// Reloads come one refresh period after the previous answer: a shorter period set later counts
// from that answer too, zero stops a reload already on its way, and a period set again after
// zero reloads at once when a period has gone by since the last answer.
TEST_F(AdStandinAlone, ARefreshPeriodSetMidRunCountsFromThePreviousAnswer) {
    max->setRefresh(standins::Duration::seconds(5));
    max->create(Format::Banner, "banner", platform::AdAnchor::BottomCenter);  // after frame 31
    frames(30);                                                               // answered in frame 61
    ASSERT_EQ(count("loaded"), 1);
    frames(100);  // frame 161: the reload is armed for 61 + 300
    max->setRefresh(standins::Duration::seconds(2));
    frames(49);  // now it comes at 61 + 120 = 181, answered 30 frames later
    EXPECT_EQ(count("loaded"), 1);
    frames(1);  // frame 211
    EXPECT_EQ(count("loaded"), 2);
    frames(10);
    max->setRefresh(standins::Duration::seconds(0));  // the reload armed for frame 331 never comes
    frames(400);
    EXPECT_EQ(count("loaded"), 2);
    max->setRefresh(standins::Duration::seconds(1));  // more than a second since: at once
    frames(31);
    EXPECT_EQ(count("loaded"), 3);
}

// Each impression pays once when the stand-in pays by itself, and nothing is paid otherwise:
// a mediation interstitial coming up and its banner loaded while shown; a primary banner view
// loaded while visible and its interstitial coming up. A loaded ad nobody sees pays nothing.
TEST_F(AdStandinAlone, InAWindowEveryImpressionPaysByItself) {
    for (bool pays : {false, true}) {
        SCOPED_TRACE(pays);
        std::vector<std::string> paid;
        standins::MediationStandin mediation(*engine);
        mediation.setPaysImpressions(pays);
        platform::MediationAds::Events events;
        events.revenuePaid = [&](const std::string& unit, const platform::MediationAds::ImpressionData& d) {
            paid.push_back(unit + " " + d.adFormat + " " + d.networkName);
        };
        mediation.subscribe(Format::Interstitial, events);
        mediation.subscribe(Format::Banner, events);
        mediation.load(Format::Interstitial, "inter");
        mediation.create(Format::Banner, "banner", platform::AdAnchor::BottomCenter);
        mediation.show(Format::Banner, "banner");
        mediation.subscribe(Format::Mrec, events);
        mediation.create(Format::Mrec, "mrec", platform::AdAnchor::TopCenter);  // loaded, never seen
        frames(30);
        mediation.show(Format::Interstitial, "inter");
        frames(31);
        mediation.userClose(Format::Interstitial);
        frames(1);

        standins::PrimaryStandin primary(*engine);
        primary.setPaysImpressions(pays);
        const platform::AdHandle view = primary.createBanner(
            "view", platform::PrimaryAds::BannerSize::Standard, platform::AdPosition::Bottom);
        platform::PrimaryAds::BannerEvents viewEvents;
        viewEvents.paid = [&](const platform::PrimaryAds::AdValue& v) {
            paid.push_back("view " + std::to_string(v.micros) + " " + v.currency);
        };
        primary.subscribe(view, viewEvents);
        primary.loadBanner(view);
        const platform::AdHandle hidden = primary.createBanner(
            "hidden", platform::PrimaryAds::BannerSize::MediumRectangle, platform::AdPosition::Center);
        primary.subscribe(hidden, viewEvents);
        primary.loadBanner(hidden);
        primary.hideBanner(hidden);  // loaded, never seen
        platform::AdHandle ad = 0;
        primary.load(platform::PrimaryAds::FullScreen::Interstitial, "ad",
                     platform::ScreenOrientation::Portrait,
                     [&](platform::AdHandle a, const std::optional<platform::AdError>&) { ad = a; });
        frames(30);
        ASSERT_NE(ad, 0);
        platform::PrimaryAds::FullScreenEvents full;
        full.paid = [&](const platform::PrimaryAds::AdValue& v) {
            paid.push_back("ad " + std::to_string(v.micros) + " " + v.currency);
        };
        primary.subscribe(ad, full);
        primary.show(ad, {});
        frames(31);
        primary.userClose("interstitial");
        frames(1);
        if (pays)
            EXPECT_EQ(paid, (std::vector<std::string>{"banner BANNER standin", "inter INTER standin",
                                                      "view 400 USD", "ad 8000 USD"}));
        else
            EXPECT_TRUE(paid.empty());
    }
}

}  // namespace

namespace {

// Everything the ad screens show drawn inside a screen of `size`.
bool drawnWithin(engine::Engine& engine, engine::Vec2 size) {
    std::vector<engine::DrawCommand> out;
    engine::Overlay::of(engine).draw(out);
    for (const engine::DrawCommand& c : out) {
        if (c.kind == engine::DrawCommand::Kind::Text) {
            if (c.text.rect.x < -0.5f || c.text.rect.x + c.text.rect.w > size.x + 0.5f) return false;
            continue;
        }
        for (const engine::Vertex& v : c.mesh.vertices)
            if (v.position.x < -0.5f || v.position.x > size.x + 0.5f || v.position.y > size.y + 0.5f)
                return false;
    }
    return !out.empty();
}

}  // namespace

// A window resized from tall to small: the banner strip and the full-screen ad are laid out again
// for the new size, not left where they were (off the right edge).
TEST_F(AdStandinAlone, AResizedWindowMovesAndResizesWhatTheAdsShow) {
    device.screen = {1080, 1920};
    max->create(Format::Banner, "banner", platform::AdAnchor::BottomCenter);
    max->show(Format::Banner, "banner");
    max->load(Format::Interstitial, "inter");
    frames(31);
    max->show(Format::Interstitial, "inter");
    frames(31);
    ASSERT_TRUE(drawnWithin(*engine, {1080, 1920}));
    device.screen = {360, 640};
    EXPECT_FALSE(drawnWithin(*engine, {360, 640}));  // until the overlay follows the screen
    engine::Overlay::of(*engine).followScreen();
    EXPECT_TRUE(drawnWithin(*engine, {360, 640}));
}

// A full-screen ad that has loaded hands its panel to the overlay ahead, so that the renderer
// can get its art ready before it shows: the very image the ad draws once it is up.
TEST_F(AdStandinAlone, ALoadedFullScreenAdIsPreparedWithTheArtItShows) {
    engine::Overlay& overlay = engine::Overlay::of(*engine);
    auto art = [](const std::vector<engine::DrawCommand>& list) {
        std::vector<engine::DrawMesh> out;
        for (const engine::DrawCommand& c : list)
            if (c.kind == engine::DrawCommand::Kind::Mesh && !c.mesh.sprite.empty()) out.push_back(c.mesh);
        return out;
    };
    auto shown = [&] {
        std::vector<engine::DrawCommand> up;
        overlay.draw(up);
        return art(up);
    };
    max->load(Format::Interstitial, "inter");
    frames(31);
    ASSERT_TRUE(overlay.hasPrepared());
    const std::vector<engine::DrawMesh> interstitial = art(overlay.takePrepared());
    ASSERT_EQ(interstitial.size(), 1u);
    max->show(Format::Interstitial, "inter");
    frames(31);
    EXPECT_EQ(shown(), interstitial);
    max->userClose(Format::Interstitial);
    frames(1);

    standins::PrimaryStandin primary(*engine);
    platform::AdHandle ad = 0;
    primary.load(platform::PrimaryAds::FullScreen::AppOpen, "open", platform::ScreenOrientation::Portrait,
                 [&](platform::AdHandle a, const std::optional<platform::AdError>&) { ad = a; });
    frames(30);
    ASSERT_NE(ad, 0);
    const std::vector<engine::DrawMesh> appOpen = art(overlay.takePrepared());
    ASSERT_EQ(appOpen.size(), 1u);
    primary.show(ad, {});
    frames(31);
    EXPECT_EQ(shown(), appOpen);
}

// A full-screen ad's call to action is what a click on an ad is: the ad's clicked event, and the
// page of the house ad it names over the ad, whose back button returns to the ad.
// A tap on the call to action in a window, and the `user click interstitial` line that a
// recording of that tap replays, do the same: `clicked`, and the house ad's page over the ad.
TEST_F(AdStandinAlone, AnInterstitialsCallToActionClicksAndOpensItsPage) {
    platform::MediationAds::Events events;
    events.clicked = [this](const std::string& unit) { heard.push_back("clicked " + unit); };
    max->subscribe(Format::Interstitial, events);
    engine::Overlay& overlay = engine::Overlay::of(*engine);
    auto pageUp = [this] {
        std::vector<engine::DrawCommand> out;
        engine::Overlay::of(*engine).draw(out);
        return std::any_of(out.begin(), out.end(), [](const engine::DrawCommand& c) {
            return c.kind == engine::DrawCommand::Kind::Text && c.text.text == "Back to the app";
        });
    };
    auto tap = [&overlay](engine::Vec2 at) {
        overlay.takePointer({engine::PointerInput::Kind::Down, at});
        overlay.takePointer({engine::PointerInput::Kind::Up, at});
    };
    const engine::Vec2 action{270, 232};  // the button's middle on a 540 x 960 screen
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"the pointer", [&] { tap(action); }},
        {"a user line",
         [&] {
             max->user({standins::UserAction::What::Click, "interstitial"});
         }},
    };
    int clicks = 0;
    for (const auto& [way, click] : ways) {
        SCOPED_TRACE(way);
        max->load(Format::Interstitial, "inter");
        frames(31);
        max->show(Format::Interstitial, "inter");
        frames(31);
        ASSERT_FALSE(pageUp());
        click();
        frames(2);
        EXPECT_EQ(count("clicked inter"), ++clicks);
        EXPECT_TRUE(pageUp());
        tap({55, 905});  // the page's back button
        EXPECT_FALSE(pageUp());
        EXPECT_EQ(count("hidden"), 0) << "the ad is still up";
        max->user({standins::UserAction::What::Close, "interstitial"});
        frames(2);
    }
    // Nothing on screen to tap is the scenario's mistake, said as such.
    EXPECT_THROW(max->user({standins::UserAction::What::Click, "interstitial"}), engine::Error);
}
