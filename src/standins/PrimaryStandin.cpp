/*
 * Plays an ad network for banner views and full-screen ads, answering requests in its own time and
 * tracing what was asked. Loads and shows go through call(), which settles success or failure, and
 * answer(), which takes the callback that carries the outcome. Views live in views_ and
 * full-screen ads in ads_, with handles drawn from one counter, so a handle names an entry in one
 * map or the other. Destroying marks an entry rather than erasing it, because callbacks find their
 * ad by handle when they run. Scenario lines act as the user or as the network and throw
 * engine::Error when no ad fits.
 */
#include "standins/PrimaryStandin.h"

#include "engine/core/Errors.h"

namespace standins {

using platform::AdHandle;
using platform::AdPosition;

namespace {

// Any format other than Rewarded and AppOpen gets the interstitial look.
FullScreenLook lookOf(platform::PrimaryAds::FullScreen format) {
    using F = platform::PrimaryAds::FullScreen;
    FullScreenLook look;
    look.kind = format == F::Rewarded  ? FullScreenLook::Kind::Rewarded
                : format == F::AppOpen ? FullScreenLook::Kind::AppOpen
                                       : FullScreenLook::Kind::Interstitial;
    return look;
}

const char* formatName(platform::PrimaryAds::FullScreen f) {
    using F = platform::PrimaryAds::FullScreen;
    return f == F::Interstitial ? "interstitial" : f == F::Rewarded ? "rewarded" : "app_open";
}

const char* formatName(platform::PrimaryAds::BannerSize s) {
    return s == platform::PrimaryAds::BannerSize::Standard ? "banner" : "mrec";
}

AdKind kindOf(platform::PrimaryAds::BannerSize s) {
    return s == platform::PrimaryAds::BannerSize::Standard ? AdKind::Banner : AdKind::Mrec;
}

AdKind kindOf(platform::PrimaryAds::FullScreen f) {
    using F = platform::PrimaryAds::FullScreen;
    return f == F::Interstitial ? AdKind::Interstitial
           : f == F::Rewarded   ? AdKind::Rewarded
                                : AdKind::AppOpen;
}

const char* precisionName(platform::PrimaryAds::Precision p) {
    using P = platform::PrimaryAds::Precision;
    switch (p) {
        case P::Unknown:
            return "unknown";
        case P::Estimated:
            return "estimated";
        case P::PublisherProvided:
            return "publisher_provided";
        case P::Precise:
            return "precise";
    }
    // Reached only by a value outside the enumerators, which is then named like Precise.
    return "precise";
}

// The error fields of a trace event: both null when there is none.
Fields errorFields(Fields f, const std::optional<std::string>& code,
                   const std::optional<std::string>& message) {
    // A missing value is written as an explicit null, so both fields are present in the event
    // whether or not there was an error.
    f["code"] = code ? Fields(*code) : Fields(nullptr);
    f["message"] = message ? Fields(*message) : Fields(nullptr);
    return f;
}

}  // namespace

PrimaryStandin::PrimaryStandin(engine::Engine& engine) : AdNetwork(engine, "primary", {"closed", "opened"}) {}

PrimaryStandin::~PrimaryStandin() = default;

Fields PrimaryStandin::viewFields(const View& v) const {
    return {{"format", formatName(v.size)}, {"unit", v.unit}};
}

Fields PrimaryStandin::adFields(const Ad& a) const {
    return {{"format", formatName(a.format)}, {"unit", a.unit}};
}

void PrimaryStandin::setPauseOnBackground(bool pause) {
    // The setting is only traced; no state here depends on it.
    event("pause_on_background", {{"value", pause}});
}

void PrimaryStandin::initialize(std::function<void()> done) {
    initializeNetwork(std::move(done));
}

// --- banner views

AdHandle PrimaryStandin::createBanner(const std::string& unit, BannerSize size, AdPosition position) {
    // The same counter numbers full-screen ads in load(), so a view and an ad cannot share a
    // handle: if this view takes 5, the next ad to load takes 6. payFor() relies on that to tell
    // them apart.
    const AdHandle id = next_++;
    View& v = views_[id];
    v.unit = unit;
    v.size = size;
    v.position = position;
    // The creative is picked once per view, and later loads of the view keep it.
    v.creative = nextCreative_++;
    Fields f = viewFields(v);
    f["position"] = platform::toString(position);
    event("create", f);
    return id;
}

void PrimaryStandin::subscribe(AdHandle view, BannerEvents events) {
    // Replaces the whole earlier set of callbacks. An unknown handle is ignored.
    if (auto it = views_.find(view); it != views_.end()) it->second.events = std::move(events);
}

void PrimaryStandin::loadBanner(AdHandle id) {
    auto it = views_.find(id);
    if (it == views_.end()) return;
    const View& v = it->second;
    Call c = call("load", viewFields(v), formatName(v.size), true);
    if (c.failed()) {
        // Copied out of the call because the callback below runs later, when this function's
        // locals are gone. The listener gets an AdError even if the failure names no code, while
        // the trace then shows nulls.
        const std::string code = c.code(), message = c.message();
        answer(c, adCallback("load_failed",
                             errorFields(viewFields(v), c.result.code,
                                         c.result.code ? std::optional(message) : std::nullopt),
                             [this, id, code, message] {
                                 auto found = views_.find(id);
                                 // The view is looked up again on answering, so callbacks
                                 // subscribed after the load still count. Calling an empty
                                 // std::function would throw, hence the check.
                                 if (found == views_.end() || !found->second.events.loadFailed) return;
                                 found->second.events.loadFailed({code, message});
                             }));
        return;
    }
    Fields f = viewFields(v);
    f["response"] = std::string("standin primary network: house ad \"") + houseAd(v.creative).name + "\"";
    answer(c, adCallback("loaded", f, [this, id] {
               auto found = views_.find(id);
               if (found == views_.end()) return;
               // Must be set before the two calls that follow, as both test it. A view destroyed
               // while loading is marked loaded too, but its destroyed flag keeps it off the
               // screen and unpaid.
               found->second.loaded = true;
               redraw(id);
               payViewImpression(id);
           }));
}

// The one place that turns a view's flags into what is on screen; call it after changing visible,
// loaded, destroyed or position. The handle must exist, since at() throws otherwise.
void PrimaryStandin::redraw(AdHandle id) {
    const View& v = views_.at(id);
    if (!v.visible || !v.loaded || v.destroyed) {
        screens_.hideBanner(id);
        return;
    }
    const bool mrec = v.size == BannerSize::MediumRectangle;
    // The rectangle is given as a function of the size it is passed, with the position copied into
    // it. A later change of position therefore needs another redraw() to take effect.
    screens_.showBanner(
        id, houseAd(v.creative),
        [mrec, position = v.position](engine::Vec2 s) { return bannerRect(s, mrec, position); }, mrec,
        [this, id] { clickSoon(id); });
}

void PrimaryStandin::showBanner(AdHandle id) {
    auto it = views_.find(id);
    if (it == views_.end()) return;
    event("show", viewFields(it->second));
    // Showing before the load has answered is fine: redraw() keeps the view hidden for now, and
    // the load's answer draws it.
    it->second.visible = true;
    redraw(id);
    payViewImpression(id);
}

// Called both on show and on load, since either may come last. With show first, the call from
// showBanner() finds loaded false, and the one from the load's answer meets the condition.
void PrimaryStandin::payViewImpression(AdHandle id) {
    View& v = views_.at(id);
    if (paysFirstSight(v.paid, v.loaded && v.visible && !v.destroyed))
        payFor(id, {houseMicros(kindOf(v.size)), "USD", Precision::Estimated});
}

void PrimaryStandin::hideBanner(AdHandle id) {
    auto it = views_.find(id);
    if (it == views_.end()) return;
    event("hide", viewFields(it->second));
    it->second.visible = false;
    redraw(id);
}

void PrimaryStandin::setBannerPosition(AdHandle id, AdPosition position) {
    auto it = views_.find(id);
    if (it == views_.end()) return;
    Fields f = viewFields(it->second);
    f["position"] = platform::toString(position);
    event("position", f);
    it->second.position = position;
    redraw(id);
}

void PrimaryStandin::destroyBanner(AdHandle id) {
    auto it = views_.find(id);
    if (it == views_.end()) return;
    event("destroy", viewFields(it->second));
    // Set before redraw(), which hides the view because of it. The entry stays in views_, so a
    // pending callback that uses at() still finds it, and with its events cleared below it calls
    // nobody.
    it->second.destroyed = true;
    redraw(id);
    it->second.events = {};
}

// --- full-screen ads

void PrimaryStandin::load(FullScreen format, const std::string& unit, platform::ScreenOrientation orientation,
                          LoadDone done) {
    Fields f = {{"format", formatName(format)}, {"unit", unit}};
    // Orientation matters to the trace of app-open loads only; for the other formats it is
    // dropped.
    if (format == FullScreen::AppOpen) f["orientation"] = platform::toString(orientation);
    Call c = call("load", f, formatName(format), true);
    Fields answerFields = {{"format", formatName(format)}, {"unit", unit}};
    if (c.failed()) {
        // A failure that names no code completes with no ad and no error.
        std::optional<platform::AdError> error;
        if (c.result.code) error = platform::AdError{c.code(), c.message()};
        // A failed load hands back handle 0, the value that stands for no ad throughout, and uses
        // up neither a handle nor a creative.
        answer(c, adCallback("load_failed",
                             errorFields(answerFields, c.result.code,
                                         error ? std::optional(error->message) : std::nullopt),
                             [done = std::move(done), error] { done(0, error); }));
        return;
    }
    // Handle and creative are taken at the request, not at the answer. If two loads get 7 and 8,
    // the second keeps 8 even when it answers first, and counts as the newer ad.
    const AdHandle id = next_++;
    const int creative = nextCreative_++;
    const std::string response =
        std::string("standin primary network: house ad \"") + houseAd(creative).name + "\"";
    answerFields["response"] = response;
    answer(c, adCallback("loaded", answerFields,
                         [this, id, format, unit, creative, response, done = std::move(done)] {
                             // The ad enters ads_ only now, so the presence of an entry means that
                             // it has loaded. newestLoaded() depends on this.
                             Ad& a = ads_[id];
                             a.format = format;
                             a.unit = unit;
                             a.response = response;
                             a.creative = creative;
                             // The lifetime runs from the answer, not the request: four hours for
                             // app-open ads, one for the rest.
                             a.staleAt = engine().clock().now() + (format == FullScreen::AppOpen
                                                                       ? std::chrono::hours(4)
                                                                       : std::chrono::hours(1));
                             // Everything is in place before done() runs, so the caller may
                             // subscribe to the new handle or show it from inside that callback.
                             screens_.prepareFullScreen(houseAd(creative), lookOf(format));
                             done(id, std::nullopt);
                         }));
}

void PrimaryStandin::subscribe(AdHandle ad, FullScreenEvents events) {
    if (auto it = ads_.find(ad); it != ads_.end()) it->second.events = std::move(events);
}

// An ad is stale from the very moment of staleAt: an interstitial loaded at 10:00 is good until
// just before 11:00. expire() forces the same result early.
bool PrimaryStandin::stale(const Ad& a) {
    return a.expired || engine().clock().now() >= a.staleAt;
}

// Asking leaves a trace event, even for an unknown handle, whose format and unit are then null.
// The test matches the refusals in show(), except for a steered one, which only show() can meet.
bool PrimaryStandin::canShow(AdHandle id) {
    auto it = ads_.find(id);
    const bool answer = it != ads_.end() && !it->second.destroyed && !it->second.shown && !stale(it->second);
    Fields f = it != ads_.end() ? adFields(it->second) : Fields{{"format", nullptr}, {"unit", nullptr}};
    f["answer"] = answer;
    event("can_show", f);
    return answer;
}

void PrimaryStandin::show(AdHandle id, std::function<void()> onReward) {
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    Ad& a = it->second;
    Call c = call("show", adFields(a), formatName(a.format));
    std::optional<std::string> code, message;
    // The first reason that applies wins, and a steered refusal comes before the ad's own state.
    // An ad both shown and destroyed is thus refused as "not_ready".
    if (auto refusal = steeredRefusal(c)) {
        code = refusal->code;
        message = refusal->message;
    } else if (a.destroyed) {
        code = message = "not_ready";
    } else if (a.shown) {
        code = message = "already_shown";
    } else if (stale(a)) {
        code = message = "expired";
    }
    if (code) {
        // A refusal leaves shown as it was and does not keep onReward, so an ad refused by
        // steering alone can be shown again later.
        answer(c,
               adCallback("show_failed", errorFields(adFields(a), code, message), [this, id, code, message] {
                   auto found = ads_.find(id);
                   if (found != ads_.end() && found->second.events.showFailed)
                       found->second.events.showFailed({*code, *message});
               }));
        return;
    }
    // Marked on acceptance, not on opening, so a second show() made before the ad appears is
    // refused as "already_shown".
    a.shown = true;
    a.onReward = std::move(onReward);
    answer(c, opening("opened", adFields(a), [this, id] { opened(id); }));
}

void PrimaryStandin::opened(AdHandle id) {
    Ad& a = ads_.at(id);
    // From here onScreen() can find the ad, so it is set before the listener hears of the opening.
    // Payment comes after the opened callback.
    a.screen.up = true;
    putUp(id, houseAd(a.creative), lookOf(a.format));
    if (a.events.opened) a.events.opened();
    if (paysImpressions_) payFor(id, {houseMicros(kindOf(a.format)), "USD", Precision::Estimated});
}

// The pointer leads into the ad's own record, so changes made through it are seen by onScreen()
// and userReward(). Null means that no full-screen ad has this key.
OnScreen* PrimaryStandin::onScreenState(int key) {
    auto it = ads_.find(key);
    return it == ads_.end() ? nullptr : &it->second.screen;
}

Fields PrimaryStandin::fullScreenFields(int key) const {
    return adFields(ads_.at(key));
}

Fields PrimaryStandin::rewardFields(int key) const {
    Fields f = fullScreenFields(key);
    f["type"] = "reward";
    f["amount"] = 1;
    return f;
}

void PrimaryStandin::tellClosed(int key) {
    const Ad& ad = ads_.at(key);
    if (ad.events.closed) ad.events.closed();
}

void PrimaryStandin::tellClicked(int key) {
    const Ad& ad = ads_.at(key);
    if (ad.events.clicked) ad.events.clicked();
}

void PrimaryStandin::tellReward(int key) {
    const Ad& ad = ads_.at(key);
    // The reward goes to the callback given to show(), not to one of the subscribed events.
    if (ad.onReward) ad.onReward();
}

void PrimaryStandin::clickSoon(AdHandle id) {
    // Creative and listener are both fetched by handle when needed, so a view destroyed in between
    // has no callback left to run. A tap on a view is reported as its opened event.
    AdNetwork::clickSoon(
        viewFields(views_.at(id)), [this, id] { return views_.at(id).creative; },
        [this, id] {
            const View& view = views_.at(id);
            if (view.events.opened) view.events.opened();
        });
}

void PrimaryStandin::destroy(AdHandle id) {
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    event("destroy", adFields(it->second));
    // One on screen stays there, and its callbacks still come.
    it->second.destroyed = true;
}

std::string PrimaryStandin::responseInfo(AdHandle id) {
    auto it = ads_.find(id);
    return it == ads_.end() ? "" : it->second.response;
}

// --- the scenario's lines

AdHandle PrimaryStandin::onScreen(FullScreen format) const {
    // An ad that is already closing does not count, so a second close, reward or tap during that
    // time gets the "no ad on screen" error.
    for (auto& [id, a] : ads_)
        if (a.format == format && a.screen.up && !a.screen.closing) return id;
    return 0;
}

// The last match wins, which is the newest as handles grow with each request. Views must be loaded
// and not destroyed, while a full-screen ad counts even after being shown or destroyed, so it can
// still be paid for.
AdHandle PrimaryStandin::newestLoaded(const std::string& format) const {
    AdHandle newest = 0;
    for (auto& [id, v] : views_)
        if (formatName(v.size) == format && v.loaded && !v.destroyed) newest = id;
    for (auto& [id, a] : ads_)
        if (formatName(a.format) == format) newest = id;
    return newest;
}

namespace {
platform::PrimaryAds::FullScreen fullScreenFormat(const std::string& format) {
    using F = platform::PrimaryAds::FullScreen;
    // Any other word falls to interstitial, so callers must pass a full-screen format; userClick()
    // checks that first.
    return format == "rewarded" ? F::Rewarded : format == "app_open" ? F::AppOpen : F::Interstitial;
}
}  // namespace

void PrimaryStandin::user(const UserAction& act) {
    switch (act.what) {
        case UserAction::What::Close:
            return userClose(act.format);
        case UserAction::What::Reward:
            return userReward();
        case UserAction::What::Click:
            return userClick(act.format);
    }
}

void PrimaryStandin::userClose(const std::string& format) {
    AdHandle id = onScreen(fullScreenFormat(format));
    if (!id) throw engine::Error("no primary " + format + " ad is on screen to close");
    closeSoon(id);
}

void PrimaryStandin::userReward() {
    AdHandle id = onScreen(FullScreen::Rewarded);
    if (!id) throw engine::Error("no primary rewarded ad is on screen to earn a reward");
    // One reward per showing: the second attempt is an error, not a silent repeat.
    if (ads_.at(id).screen.rewarded)
        throw engine::Error("the primary rewarded ad on screen has already earned its reward");
    rewardSoon(id);
}

void PrimaryStandin::userClick(const std::string& format) {
    // Full-screen ads are tapped through their call to action, banners and MRECs through
    // clickSoon(), which needs a view both loaded and visible.
    if (format == "interstitial" || format == "rewarded" || format == "app_open") {
        AdHandle id = onScreen(fullScreenFormat(format));
        if (!id) throw engine::Error("no primary " + format + " ad is on screen to tap");
        return tapCallToAction(id, houseAd(ads_.at(id).creative));
    }
    AdHandle newest = 0;
    for (auto& [id, v] : views_)
        if (formatName(v.size) == format && v.loaded && v.visible && !v.destroyed) newest = id;
    if (!newest) throw engine::Error("no primary " + format + " is on screen to tap");
    clickSoon(newest);
}

void PrimaryStandin::pay(const std::string& format, int64_t micros, const std::string& currency,
                         Precision precision) {
    AdHandle id = newestLoaded(format);
    if (!id) throw engine::Error("no primary " + format + " ad has loaded to pay");
    payFor(id, {micros, currency, precision});
}

void PrimaryStandin::payFor(AdHandle id, const AdValue& value) {
    // Settled now and captured, so the later callback looks in the right map. The listener itself
    // is read only when the payment is told, and a destroyed view has none by then.
    const bool view = views_.count(id) > 0;
    Fields f = view ? viewFields(views_.at(id)) : adFields(ads_.at(id));
    f["micros"] = value.micros;
    f["currency"] = value.currency;
    f["precision"] = precisionName(value.precision);
    paySoon(f, [this, id, view, value] {
        const auto& paid = view ? views_.at(id).events.paid : ads_.at(id).events.paid;
        if (paid) paid(value);
    });
}

// Picks the newest ad that could still be shown. Afterwards canShow() answers false and show()
// refuses with "expired".
void PrimaryStandin::expire(const std::string& format) {
    AdHandle newest = 0;
    for (auto& [id, a] : ads_)
        if (formatName(a.format) == format && !a.destroyed && !a.shown) newest = id;
    if (!newest) throw engine::Error("no primary " + format + " ad is held to expire");
    ads_.at(newest).expired = true;
}

size_t PrimaryStandin::footprint() const {
    // An estimate: record sizes, string capacities and a flat 64 bytes per entry. Memory held by
    // the callbacks is not counted.
    size_t bytes = sizeof(*this) + screens_.footprint();
    for (auto& [id, v] : views_) bytes += sizeof(v) + v.unit.capacity() + 64;
    for (auto& [id, a] : ads_) bytes += sizeof(a) + a.unit.capacity() + a.response.capacity() + 64;
    return bytes;
}

// --- steering

ServiceSpec PrimaryStandin::spec() {
    ServiceSpec s;
    s.name = "primary";
    // The format words must match what formatName() returns, as those are what call() receives.
    // Banners are missing from "show" because showBanner() makes no call() that could be steered.
    s.ops = {opSpec("init", {}), opSpec("load", {"banner", "mrec", "interstitial", "rewarded", "app_open"}),
             opSpec("show", {"interstitial", "rewarded", "app_open"})};
    using Act = std::function<void(PrimaryStandin&)>;
    s.lines.push_back(userLine<PrimaryStandin>({"interstitial", "rewarded", "app_open"}, {"banner", "mrec"}));
    s.lines.push_back(LineSpec::of<PrimaryStandin>(
        "paid", "paid FORMAT MICROS [\"CURRENCY\" [PRECISION]]", [](LineArgs& a) -> Act {
            std::string format =
                a.word({"banner", "mrec", "interstitial", "rewarded", "app_open"}, "an ad format");
            int64_t micros = a.integer("the micros paid");
            std::string currency = a.optionalText().value_or("USD");
            Precision precision = Precision::Precise;
            if (!a.done()) {
                std::string p =
                    a.word({"unknown", "estimated", "publisher_provided", "precise"}, "a precision");
                precision = p == "unknown"              ? Precision::Unknown
                            : p == "estimated"          ? Precision::Estimated
                            : p == "publisher_provided" ? Precision::PublisherProvided
                                                        : Precision::Precise;
            }
            a.end();
            // Captured by value, because the parsed locals are gone once the action runs.
            return [=](PrimaryStandin& p) { p.pay(format, micros, currency, precision); };
        }));
    s.lines.push_back(LineSpec::of<PrimaryStandin>("expire", "expire FORMAT", [](LineArgs& a) -> Act {
        std::string format = a.word({"interstitial", "rewarded", "app_open"}, "a full-screen format");
        a.end();
        return [format](PrimaryStandin& p) { p.expire(format); };
    }));
    return s;
}

}  // namespace standins
