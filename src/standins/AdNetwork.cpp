// The ad networks' common core: the full-screen lifecycle, landing pages, house prices and the
// `user` line.
#include "standins/AdNetwork.h"

#include "engine/core/Engine.h"

namespace standins {

// Amounts are in micros, millionths of a dollar, so a banner's 400 is 0.0004 USD. The return after
// the switch covers a value outside the enumerators.
int64_t houseMicros(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return 400;
        case AdKind::Mrec:
            return 1200;
        case AdKind::Rewarded:
            return 15000;
        case AdKind::Interstitial:
        case AdKind::AppOpen:
            return 8000;
    }
    return 8000;
}

double houseDollars(AdKind kind) {
    // The divisor is a double, so the fraction survives: a rewarded ad's 15000 micros become
    // 0.015.
    return static_cast<double>(houseMicros(kind)) / 1e6;
}

AdNetwork::AdNetwork(engine::Engine& engine, std::string name, EventNames names)
    : Standin(engine, std::move(name)), screens_(*this), names_(std::move(names)) {}

void AdNetwork::initializeNetwork(std::function<void()> done) {
    Call c = call("init");
    if (c.failed()) return;
    answer(c, adCallback("init_done", Fields::object(), [done = std::move(done)] {
               // Calling an empty std::function throws, so an init without a completion callback
               // needs this test.
               if (done) done();
           }));
}

std::optional<AdNetwork::Refusal> AdNetwork::steeredRefusal(const Call& c) {
    if (!c.failed()) return std::nullopt;
    Refusal r;
    r.code = c.code().empty() ? "not_ready" : c.code();
    r.message = c.result.message ? *c.result.message : r.code;
    return r;
}

Callback AdNetwork::opening(std::string op, Fields fields, std::function<void()> handler) {
    // The lambda's reference binds to the engine itself, not to this local name, so it stays valid
    // after the return for as long as the engine lives.
    engine::Engine& e = engine();
    return adCallback(std::move(op), std::move(fields), std::move(handler), [&e] { e.setFocus(false); });
}

void AdNetwork::putUp(int key, const HouseAd& ad, FullScreenLook look) {
    std::function<void()> due;
    if (look.kind == FullScreenLook::Kind::Rewarded && !hub().frameClock())
        due = [this, key] { rewardSoon(key); };
    // The last callback keeps the address of `ad`, which must therefore outlive the ad's time on
    // screen. Entries from houseAd() do, since they sit in a static table.
    screens_.showFullScreen(
        key, ad, look, [this, key] { closeSoon(key); }, due,
        [this, key, page = &ad] { tapCallToAction(key, *page); });
}

// A tap on its call to action is a click on the ad: the `clicked` event, and the page of the
// house ad it names over the ad.
void AdNetwork::tapCallToAction(int key, const HouseAd& ad) {
    raiseSoon(adCallback("clicked", fullScreenFields(key), [this, key, page = &ad] {
        // State is looked up again when the event is handled: an ad that has gone down since the
        // tap opens no page and reports no click.
        const OnScreen* s = onScreenState(key);
        if (!s || !s->up) return;
        screens_.showAdPage(*page);
        tellClicked(key);
    }));
}

void AdNetwork::closeSoon(int key) {
    OnScreen* s = onScreenState(key);
    if (!s || !s->up || s->closing) return;
    // `up` stays true until the close is handled, so `closing` is what turns away a second request
    // in between.
    s->closing = true;
    engine::Engine& e = engine();
    raiseSoon(adCallback(
        names_.closed, fullScreenFields(key),
        [this, key] {
            // The entry is fetched afresh because it may be gone by now. Both flags are cleared
            // before tellClosed(), so code run from there already sees the ad as down.
            if (OnScreen* state = onScreenState(key)) state->up = state->closing = false;
            screens_.hideFullScreen(key);
            tellClosed(key);
        },
        [&e] { e.setFocus(true); }));
}

void AdNetwork::rewardSoon(int key) {
    // The flag is set at the request, while the panel and tellReward() wait for the event to be
    // handled.
    if (OnScreen* s = onScreenState(key)) s->rewarded = true;
    raiseSoon(adCallback("reward", rewardFields(key), [this, key] {
        screens_.earnReward(key);
        tellReward(key);
    }));
}

void AdNetwork::clickSoon(Fields fields, std::function<int()> creative, std::function<void()> tell) {
    engine::Engine& e = engine();
    raiseSoon(adCallback(
        names_.clicked, std::move(fields),
        [this, creative = std::move(creative), tell = std::move(tell)] {
            // houseAd() wraps whatever number `creative` returns: with six ads, 7 gives entry 1
            // and -1 gives entry 5.
            screens_.showLanding(houseAd(creative()));
            tell();
        },
        [&e] { e.setFocus(false); }));
}

bool AdNetwork::paysFirstSight(bool& paid, bool seen) const {
    // `paid` is the caller's own flag and changes only on a paying call. With payment on, calls
    // with seen = false, true, true return false, true, false.
    if (!paysImpressions_ || paid || !seen) return false;
    paid = true;
    return true;
}

void AdNetwork::paySoon(Fields fields, std::function<void()> tell) {
    raiseSoon(adCallback("paid", std::move(fields), std::move(tell)));
}

UserAction AdNetwork::readUserAction(LineArgs& a, const std::vector<std::string>& fullScreen,
                                     const std::vector<std::string>& banners) {
    UserAction act;
    const std::string what = a.word({"close", "reward", "click"}, "what the user does");
    if (what == "close") {
        act.format = a.word(fullScreen, "a full-screen format");
    } else if (what == "reward") {
        act.what = UserAction::What::Reward;
        act.format = a.word({"rewarded"}, "the rewarded format");
    } else {
        // A banner or MREC, or the call to action of a full-screen ad on screen.
        act.what = UserAction::What::Click;
        // A click can hit either group, so both word lists are accepted, whereas `close` takes
        // full-screen formats only.
        std::vector<std::string> formats = banners;
        formats.insert(formats.end(), fullScreen.begin(), fullScreen.end());
        act.format = a.word(formats, "an ad format");
    }
    a.end();
    return act;
}

}  // namespace standins
