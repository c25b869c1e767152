/*
 * Turns calls from the game into text lines in per-fake journals and keeps the callbacks that come
 * with them, so a test decides when an init, a load or a reward is answered. AdWorld builds an
 * engine, attaches the fakes to it and defines a scene 0 that holds the ad components. A test
 * loads that scene, raises callbacks through the fakes, lets a frame pass so that the game handles
 * them, then compares journals and logs. Taking lines empties the recent list, while counts look
 * at the whole run.
 */
#include "AdFakes.h"

#include <algorithm>
#include <sstream>

#include "ads/AdCaller.h"
#include "ads/AdmobIntilization.h"
#include "ads/AdsIds.h"
#include "ads/AdsManager.h"
#include "ads/AppOpen_Code.h"
#include "ads/BigBanner.h"
#include "engine/core/GameObject.h"
#include "game/Game.h"
#include "platform/Platform.h"

namespace gametest {

using platform::AdHandle;
using Format = platform::MediationAds::Format;

void Journal::add(std::string line) {
    std::lock_guard lock(mutex_);
    // The copy goes in first because the second push moves the string away; swapped, all_ would
    // receive a moved-from line and count would miss it.
    all_.push_back(line);
    lines_.push_back(std::move(line));
}

// Hands over the recent lines and leaves that list empty without touching all_. After add("init"),
// the first take gives one line, the second gives none, and count("init") is still 1.
std::vector<std::string> Journal::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(lines_, {});
}

int Journal::count(const std::string& line) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(all_.begin(), all_.end(), line));
}

namespace {

const char* fullName(platform::PrimaryAds::FullScreen f) {
    using F = platform::PrimaryAds::FullScreen;
    return f == F::Interstitial ? "interstitial" : f == F::Rewarded ? "rewarded" : "app_open";
}

// Seventeen significant digits let a double be read back exactly, at the price of forms such as
// 0.10000000000000001 for 0.1. Whole numbers stay short: 2500 gives "2500".
std::string num(double v) {
    std::ostringstream out;
    out.precision(17);
    out << v;
    return out.str();
}

}  // namespace

// --- FakePrimary

AdHandle FakePrimary::completeLoad(FullScreen format, bool ok, const std::string& code) {
    // Loads are queued in call order, so the first match is the oldest one for this format. With
    // none waiting, the result is 0 and no callback runs.
    auto it =
        std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.format == format; });
    if (it == pending_.end()) return 0;
    // The callback leaves the queue before it runs, since it may call load again; that would push
    // onto the deque and invalidate the iterator, and a nested completeLoad could answer the same
    // request twice.
    LoadDone done = std::move(it->done);
    pending_.erase(it);
    if (!ok) {
        done(0, platform::AdError{code, code + " failure"});
        return 0;
    }
    // Handles come from the counter that createBanner also uses. After two banner views, 1 and 2,
    // the first full-screen ad to load gets 3; a failed load uses up no number.
    AdHandle h = next_++;
    done(h, std::nullopt);
    return h;
}

int FakePrimary::pendingLoads(FullScreen format) const {
    return static_cast<int>(std::count_if(pending_.begin(), pending_.end(),
                                          [&](const Pending& p) { return p.format == format; }));
}

AdHandle FakePrimary::lastBanner(BannerSize size) const {
    AdHandle last = 0;
    // The map is ordered by handle and new handles are larger than old ones, so the last match is
    // the newest view. Destroyed views still count, because destroyBanner writes a line and leaves
    // the map alone.
    for (auto& [h, s] : banners_)
        if (s == size) last = h;
    return last;
}

void FakePrimary::setPauseOnBackground(bool pause) {
    calls.add(std::string("pause_on_background ") + (pause ? "true" : "false"));
}

void FakePrimary::initialize(std::function<void()> done) {
    calls.add("init");
    initDone = std::move(done);
}

AdHandle FakePrimary::createBanner(const std::string& unit, BannerSize size, platform::AdPosition p) {
    AdHandle h = next_++;
    banners_[h] = size;
    calls.add(std::string("create ") + (size == BannerSize::Standard ? "banner " : "mrec ") + unit + " " +
              platform::toString(p));
    return h;
}

// Leaves no line in the journal, so expected call lists do not mention it. A second subscription
// for the same view replaces the first.
void FakePrimary::subscribe(AdHandle view, BannerEvents events) {
    bannerEvents[view] = std::move(events);
}

void FakePrimary::loadBanner(AdHandle view) {
    calls.add("load view " + std::to_string(view));
}
void FakePrimary::showBanner(AdHandle view) {
    calls.add("show view " + std::to_string(view));
}
void FakePrimary::hideBanner(AdHandle view) {
    calls.add("hide view " + std::to_string(view));
}
void FakePrimary::setBannerPosition(AdHandle view, platform::AdPosition p) {
    calls.add("position view " + std::to_string(view) + " " + platform::toString(p));
}
void FakePrimary::destroyBanner(AdHandle view) {
    calls.add("destroy view " + std::to_string(view));
}

void FakePrimary::load(FullScreen format, const std::string& unit, platform::ScreenOrientation o,
                       LoadDone done) {
    calls.add(std::string("load ") + fullName(format) + " " + unit +
              (format == FullScreen::AppOpen ? std::string(" ") + platform::toString(o) : ""));
    pending_.push_back({format, std::move(done)});
}

void FakePrimary::subscribe(AdHandle ad, FullScreenEvents events) {
    adEvents[ad] = std::move(events);
}

bool FakePrimary::canShow(AdHandle ad) {
    // Looks for the handle before indexing, so a handle the test never set answers true and is not
    // inserted as false.
    bool answer = usable.count(ad) ? usable[ad] : true;
    calls.add("can_show " + std::to_string(ad) + (answer ? " true" : " false"));
    return answer;
}

void FakePrimary::show(AdHandle ad, std::function<void()> onReward) {
    calls.add("show " + std::to_string(ad));
    rewards[ad] = std::move(onReward);
}

// Stored events and reward callbacks stay, so a test can still raise closed() on an ad the game
// has destroyed.
void FakePrimary::destroy(AdHandle ad) {
    calls.add("destroy " + std::to_string(ad));
}

std::string FakePrimary::responseInfo(AdHandle ad) {
    return "fake response " + std::to_string(ad);
}

// --- FakeMediation

void FakeMediation::loaded(Format f, const std::string& unit) {
    // Handlers run on the caller's thread in subscription order. Unset ones are skipped, as
    // calling an empty std::function throws.
    for (auto& e : events[f])
        if (e.loaded) e.loaded(unit);
}
void FakeMediation::loadFailed(Format f, const std::string& unit, const std::string& message) {
    for (auto& e : events[f])
        if (e.loadFailed) e.loadFailed(unit, {"no_fill", message});
}
void FakeMediation::displayFailed(Format f, const std::string& unit, const std::string& message) {
    for (auto& e : events[f])
        if (e.displayFailed) e.displayFailed(unit, {"not_ready", message});
}
void FakeMediation::hidden(Format f, const std::string& unit) {
    for (auto& e : events[f])
        if (e.hidden) e.hidden(unit);
}
void FakeMediation::reward(Format f, const std::string& unit) {
    for (auto& e : events[f])
        if (e.reward) e.reward(unit);
}
void FakeMediation::paid(Format f, const std::string& unit, const ImpressionData& data) {
    for (auto& e : events[f])
        if (e.revenuePaid) e.revenuePaid(unit, data);
}

void FakeMediation::setSdkKey(const std::string& key) {
    calls.add("set_key " + key);
}
void FakeMediation::initialize(std::function<void()> done) {
    calls.add("init");
    initDone = std::move(done);
}
void FakeMediation::subscribe(Format format, Events e) {
    calls.add(std::string("subscribe ") + formatName(format));
    events[format].push_back(std::move(e));
}
void FakeMediation::setMuted(bool muted) {
    calls.add(std::string("mute ") + (muted ? "true" : "false"));
}
void FakeMediation::load(Format format, const std::string& unit) {
    calls.add(std::string("load ") + formatName(format) + " " + unit);
}
bool FakeMediation::isReady(Format format, const std::string& unit) {
    // A format the test never set is inserted as false, so nothing is ready by default, the
    // reverse of FakePrimary::canShow.
    bool answer = ready[format];
    calls.add(std::string("ready ") + formatName(format) + " " + unit + (answer ? " true" : " false"));
    return answer;
}
void FakeMediation::show(Format format, const std::string& unit) {
    calls.add(std::string("show ") + formatName(format) + " " + unit);
    if (raiseOnShow) throw std::runtime_error("show raised");
}
void FakeMediation::create(Format format, const std::string& unit, platform::AdAnchor anchor) {
    calls.add(std::string("create ") + formatName(format) + " " + unit + " " + platform::toString(anchor));
}
void FakeMediation::setBackground(Format format, const std::string& unit, Rgba c) {
    calls.add(std::string("background ") + formatName(format) + " " + unit + " " + num(c.r) + " " + num(c.g) +
              " " + num(c.b) + " " + num(c.a));
}
void FakeMediation::hide(Format format, const std::string& unit) {
    calls.add(std::string("hide ") + formatName(format) + " " + unit);
}

// --- reports

void FakeAnalytics::logEvent(const std::string& name, const Params& params) {
    std::string line = "log_event " + name;
    for (auto& [key, value] : params)
        line += " " + key + "=" +
                (std::holds_alternative<double>(value) ? num(std::get<double>(value))
                                                       : "\"" + std::get<std::string>(value) + "\"");
    calls.add(line);
    if (raise) throw std::runtime_error("analytics raised");
}

void FakeAttribution::track(const AdRevenue& r) {
    calls.add("track " + r.source + " " + num(r.revenue) + " " + r.currency + " " +
              r.network.value_or("null") + " " + r.unit.value_or("null"));
    if (raise) throw std::runtime_error("attribution raised");
}

// --- AdWorld

AdWorld::AdWorld(int memoryMB, int audio) {
    device.memoryMB = memoryMB;
    if (audio >= 0) store.setInt("Audio", audio);
    game::registerGameComponents(registry);
    // Statics outlive a world, so leftovers from an earlier test are cleared before the engine
    // exists; the destructor clears them again.
    registry.resetStatics();
    engine = std::make_unique<engine::Engine>(registry, store, device);
    engine->setSceneProvider(&scenes);
    engine->log().setStderr(false);
    engine->log().addSink([this](engine::LogLevel level, const std::string& text) {
        logs.push_back(std::string(engine::toString(level)) + ": " + text);
        allLogs.push_back(logs.back());
    });
    primary = &platform::attach<platform::PrimaryAds>(*engine, std::make_unique<FakePrimary>());
    mediation = &platform::attach<platform::MediationAds>(*engine, std::make_unique<FakeMediation>());
    analytics = &platform::attach<platform::Analytics>(*engine, std::make_unique<FakeAnalytics>());
    attribution = &platform::attach<platform::Attribution>(*engine, std::make_unique<FakeAttribution>());
    // The builder runs when the scene loads, not here, so a test may set testIds or appOpenUnit
    // after construction and before load(0).
    scenes.scenes[0] = [this](engine::Engine& e) {
        engine::GameObject& services = e.createObject("AppServices");
        services.addComponent<game::AdsIds>();
        services.addComponent<game::AdCaller>();
        auto& admob = services.addComponent<game::AdmobIntilization>();
        admob.isTestIdOn = testIds;
        admob.bannerID = "unit-banner";
        admob.interstitialID = "unit-inter";
        admob.rewardID = "unit-reward";
        auto& max = services.addComponent<game::AdsManager>();
        max.maxSdkKey = "key-1";
        max.InterstitialAdUnitId_Android = "max-inter";
        max.RewardedAdUnitId_Android = "max-reward";
        max.BannerAdUnitId = "max-banner";
        max.MRecAdUnitId = "max-mrec";
        auto& big = services.addComponent<game::BigBanner>();
        big.bannerID = "unit-big";
        auto& appOpen = services.addComponent<game::AppOpen_Code>();
        appOpen.AppOpenId = appOpenUnit;
        admob._apOpen = &appOpen;
        admob._bigb = &big;
    };
    scenes.scenes[1] = [](engine::Engine& e) { e.createObject("Elsewhere"); };
}

AdWorld::~AdWorld() {
    // The engine goes first, while the members it uses are alive: logs and allLogs are declared
    // after it, so default destruction would remove them before the engine whose sink writes to
    // them.
    engine.reset();
    registry.resetStatics();
}

void AdWorld::load(int index) {
    engine->loadScene(index);
    frames(1);
}

void AdWorld::frames(int count) {
    for (int i = 0; i < count; ++i) engine->frame(1.0f / 60.0f, false);
}

void AdWorld::seconds(float s) {
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses none: 2
    // s gives 120 frames, 0.1 s gives 6.
    frames(static_cast<int>(s * 60.0f + 0.5f));
}

std::vector<std::string> AdWorld::takeLogs() {
    return std::exchange(logs, {});
}

void AdWorld::returnToApp() {
    engine->setFocus(false);
    frames(1);
    engine->setFocus(true);
    frames(1);
}

int AdWorld::count(const std::string& line) const {
    return static_cast<int>(std::count(allLogs.begin(), allLogs.end(), line));
}

void AdWorld::startNetworks() {
    load(0);
    frames(2);  // the mediation presenter's LoadAds, 0.01 s after creation
    // Empty when a memory gate kept the network from starting, so it is checked first.
    if (primary->initDone) primary->initDone();
    if (mediation->initDone) mediation->initDone();
    frames(1);
    // Clears the setup lines from take and takeLogs; count on the journals and on the world still
    // includes them.
    primary->calls.take();
    mediation->calls.take();
    takeLogs();
}

}  // namespace gametest
