/*
 * Plays the part of an ad mediation network, with full-screen ads in ads_ and banners and MRECs in
 * views_, both found by format and unit. A load or a full-screen show first settles its outcome,
 * and the callback given to answer() later updates the state and then tells the listeners of that
 * format. A full-screen ad must be loaded before each show, whereas a view loads at creation and
 * reloads itself after each answer. The base class's screen handling knows ads by an integer key,
 * which screenKey() hands out and the tell methods turn back into format and unit. Scenario lines
 * act on this same state through user(), pay() and setRefresh().
 */
#include "standins/MediationStandin.h"

#include "engine/core/Errors.h"

namespace standins {

using Format = platform::MediationAds::Format;

namespace {

// The format names the network's impression data gives.
const char* impressionFormat(Format f) {
    switch (f) {
        case Format::Interstitial:
            return "INTER";
        case Format::Rewarded:
            return "REWARDED";
        case Format::Banner:
            return "BANNER";
        case Format::Mrec:
            return "MREC";
    }
    // Reached only by a value outside the four formats, which is treated as an interstitial here
    // and in kindOf().
    return "INTER";
}

AdKind kindOf(Format f) {
    switch (f) {
        case Format::Interstitial:
            return AdKind::Interstitial;
        case Format::Rewarded:
            return AdKind::Rewarded;
        case Format::Banner:
            return AdKind::Banner;
        case Format::Mrec:
            return AdKind::Mrec;
    }
    return AdKind::Interstitial;
}

// Any other word, the empty one included, means an interstitial.
Format formatOf(const std::string& name) {
    return name == "rewarded" ? Format::Rewarded
           : name == "banner" ? Format::Banner
           : name == "mrec"   ? Format::Mrec
                              : Format::Interstitial;
}

Fields unitFields(Format f, const std::string& unit) {
    return {{"format", formatName(f)}, {"unit", unit}};
}

Fields withError(Fields f, const std::string& code, const std::string& message) {
    f["code"] = code;
    f["message"] = message;
    return f;
}

}  // namespace

MediationStandin::MediationStandin(engine::Engine& engine)
    : AdNetwork(engine, "mediation", {"hidden", "clicked"}) {}

MediationStandin::~MediationStandin() = default;

// Calls fn for the format's listeners in the order they subscribed; one added meanwhile hears the
// next event. A listener may leave members unset, so each fn tests the member before calling it.
template <class Fn>
void MediationStandin::notify(Format format, Fn fn) {
    // A copy: a listener may subscribe more while it runs.
    std::vector<Events> listeners = listeners_[format];
    for (Events& e : listeners) fn(e);
}

// The key is only reported as an event; no later step here depends on it.
void MediationStandin::setSdkKey(const std::string& key) {
    event("set_key", {{"key", key}});
}

void MediationStandin::initialize(std::function<void()> done) {
    initializeNetwork(std::move(done));
}

void MediationStandin::subscribe(Format format, Events events) {
    listeners_[format].push_back(std::move(events));
}

void MediationStandin::setMuted(bool muted) {
    event("mute", {{"value", muted}});
    // Read when the `displayed` answer is handled: a change between show() and that answer still
    // counts, and one made later leaves the look already handed over as it was.
    muted_ = muted;
}

// Gives a format and unit the same key each time. If nextKey_ is 5, a new pair gets 5 and nextKey_
// becomes 6; asking again finds the entry, adds nothing and returns 5. Entries are not removed, so
// byKey_.at() works for any key handed out here.
int MediationStandin::screenKey(Format format, const std::string& unit) {
    const std::string key = std::string(formatName(format)) + " " + unit;
    auto [it, added] = screenKeys_.emplace(key, nextKey_);
    if (added) byKey_.emplace(nextKey_++, std::pair(format, unit));
    return it->second;
}

// --- interstitials and rewarded videos

void MediationStandin::load(Format format, const std::string& unit) {
    if (format == Format::Banner || format == Format::Mrec) return loadView(format, unit);
    Call c = call("load", unitFields(format, unit), formatName(format), true);
    FullAd& ad = ads_[{format, unit}];
    ad.loading = true;
    // Only the newest load's answer may clear `loading`. With loads 1 and 2 under way, answer 1
    // finds generation 2 and leaves the flag set, and answer 2 clears it. Both answers still reach
    // the listeners.
    const int generation = ++ad.generation;
    // A failing load uses up a number too, so making one load fail does not change which house ads
    // the later loads get.
    const int creative = nextCreative_++;
    if (c.failed()) {
        const std::string code = c.code(), message = c.message();
        answer(c, adCallback("load_failed", withError(unitFields(format, unit), code, message),
                             [this, format, unit, code, message, generation] {
                                 FullAd& a = ads_[{format, unit}];
                                 if (a.generation == generation) a.loading = false;
                                 notify(format, [&](Events& e) {
                                     if (e.loadFailed) e.loadFailed(unit, {code, message});
                                 });
                             }));
        return;
    }
    answer(c, adCallback("loaded", unitFields(format, unit), [this, format, unit, creative, generation] {
               FullAd& a = ads_[{format, unit}];
               if (a.generation == generation) a.loading = false;
               FullScreenLook look;
               look.kind = format == Format::Rewarded ? FullScreenLook::Kind::Rewarded
                                                      : FullScreenLook::Kind::Interstitial;
               screens_.prepareFullScreen(houseAd(creative), look);
               // There is no queue of loaded ads: a second load answered before the show replaces
               // the creative of the first, and of several answered while an ad is up the last one
               // waits.
               if (!a.screen.up) {
                   a.loaded = true;
                   a.creative = creative;
                   a.screen.rewarded = false;
               } else {
                   // The app asks for the next ad while one plays (a reward does): it is kept,
                   // not dropped, so the `loaded` it was told of is ready after the close.
                   a.waiting = true;
                   a.waitingCreative = creative;
               }
               notify(format, [&](Events& e) {
                   if (e.loaded) e.loaded(unit);
               });
           }));
}

// Looks the ad up with find(), so asking about an unknown unit adds no entry. While an ad is up
// the answer is no, even if the next one is already waiting behind it.
bool MediationStandin::isReady(Format format, const std::string& unit) {
    auto it = ads_.find({format, unit});
    const bool answer = it != ads_.end() && it->second.loaded && !it->second.screen.up;
    Fields f = unitFields(format, unit);
    f["answer"] = answer;
    event("ready", f);
    return answer;
}

void MediationStandin::show(Format format, const std::string& unit) {
    if (format == Format::Banner || format == Format::Mrec) {
        event("show", unitFields(format, unit));
        // A view's show takes effect at once and has no answer. If nothing is loaded yet, redraw()
        // keeps it off the screen, and the `loaded` answer draws it and pays later.
        views_[{format, unit}].visible = true;
        redraw(format, unit);
        return payImpression(format, unit);
    }
    Call c = call("show", unitFields(format, unit), formatName(format));
    FullAd& ad = ads_[{format, unit}];
    std::string code, message;
    // A steered refusal comes before the state checks, so a scenario can make the show of a ready
    // ad fail.
    if (auto refusal = steeredRefusal(c)) {
        code = refusal->code;
        message = refusal->message;
    } else if (!ad.loaded || ad.screen.up) {
        // `up` decides the code because `loaded` is already false for an ad on screen: a second
        // show gives already_shown, and a show without a load gives not_ready.
        code = message = ad.screen.up ? "already_shown" : "not_ready";
    }
    if (!code.empty()) {
        answer(c, adCallback("display_failed", withError(unitFields(format, unit), code, message),
                             [this, format, unit, code, message] {
                                 notify(format, [&](Events& e) {
                                     if (e.displayFailed) e.displayFailed(unit, {code, message});
                                 });
                             }));
        return;
    }
    ad.loaded = false;  // a loaded ad shows once
    // Set now and not with the `displayed` answer. A second show before that answer is refused,
    // and a load answered in between goes to `waiting`, so the creative the callback below reads
    // is still the one this show was for.
    ad.screen.up = true;
    ad.screen.rewarded = false;
    answer(c, opening("displayed", unitFields(format, unit), [this, format, unit] {
               FullScreenLook look;
               look.kind = format == Format::Rewarded ? FullScreenLook::Kind::Rewarded
                                                      : FullScreenLook::Kind::Interstitial;
               look.muted = muted_;
               putUp(screenKey(format, unit), houseAd(ads_[{format, unit}].creative), look);
               notify(format, [&](Events& ev) {
                   if (ev.displayed) ev.displayed(unit);
               });
               // After the listeners have heard `displayed`, so that the revenue follows the
               // display it belongs to.
               payImpression(format, unit);
           }));
}

// Null for a key never handed out and for a view's key, which is in byKey_ but has no entry in
// ads_.
OnScreen* MediationStandin::onScreenState(int key) {
    auto found = byKey_.find(key);
    if (found == byKey_.end()) return nullptr;
    auto it = ads_.find(found->second);
    return it == ads_.end() ? nullptr : &it->second.screen;
}

// The key must come from screenKey(); at() throws on any other.
Fields MediationStandin::fullScreenFields(int key) const {
    const auto& [format, unit] = byKey_.at(key);
    return unitFields(format, unit);
}

void MediationStandin::tellClosed(int key) {
    // Not a structured binding: clang 14 cannot capture one in the lambda below.
    const Format format = byKey_.at(key).first;
    const std::string unit = byKey_.at(key).second;
    FullAd& a = ads_[{format, unit}];
    // The ad that was waiting becomes the loaded one before the listeners run, so a listener that
    // shows the next ad on `hidden` finds it loaded. The waiting mark is cleared in the same step,
    // or the next close would bring the same ad back.
    if (a.waiting) {
        a.loaded = true;
        a.creative = a.waitingCreative;
        a.screen.rewarded = a.waiting = false;
    }
    notify(format, [&](Events& ev) {
        if (ev.hidden) ev.hidden(unit);
    });
}

void MediationStandin::tellClicked(int key) {
    // Not a structured binding: clang 14 cannot capture one in the lambda below.
    const Format format = byKey_.at(key).first;
    const std::string unit = byKey_.at(key).second;
    notify(format, [&](Events& e) {
        if (e.clicked) e.clicked(unit);
    });
}

void MediationStandin::tellReward(int key) {
    // Not a structured binding: clang 14 cannot capture one in the lambda below.
    const Format format = byKey_.at(key).first;
    const std::string unit = byKey_.at(key).second;
    notify(format, [&](Events& e) {
        if (e.reward) e.reward(unit);
    });
}

// --- the banner and the MREC

void MediationStandin::create(Format format, const std::string& unit, platform::AdAnchor anchor) {
    Fields f = unitFields(format, unit);
    f["position"] = platform::toString(anchor);
    event("create", f);
    // Creating a unit again reuses its entry and key but starts it hidden and unloaded, and the
    // redraw below takes an earlier ad off the screen. It appears once it has both been shown and
    // loaded.
    View& v = views_[{format, unit}];
    v.anchor = anchor;
    v.visible = false;
    v.loaded = false;
    v.key = screenKey(format, unit);
    redraw(format, unit);
    loadView(format, unit);
}

// A view's load: at creation, then by itself every refresh period after its previous answer.
void MediationStandin::loadView(Format format, const std::string& unit) {
    View& v = views_[{format, unit}];
    // While this is false armRefresh() arms nothing, so a period changed during a load takes
    // effect when the answer arrives.
    v.answered = false;
    ++v.timer;  // a reload armed before this load has nothing left to do
    Call c = decide("load", formatName(format), true);
    const int creative = nextCreative_++;
    if (c.failed()) {
        const std::string code = c.code(), message = c.message();
        answer(c, adCallback("load_failed", withError(unitFields(format, unit), code, message),
                             [this, format, unit, code, message] {
                                 // A failed reload also takes down the ad shown before it.
                                 // viewAnswered() still arms the next try one period later, so the
                                 // view can come back by itself.
                                 views_[{format, unit}].loaded = false;
                                 redraw(format, unit);
                                 notify(format, [&](Events& e) {
                                     if (e.loadFailed) e.loadFailed(unit, {code, message});
                                 });
                                 viewAnswered(format, unit);
                             }));
        return;
    }
    answer(c, adCallback("loaded", unitFields(format, unit), [this, format, unit, creative] {
               View& view = views_[{format, unit}];
               // `everLoaded` outlasts later failures, as pay() accepts a view that has loaded at
               // some time.
               view.loaded = view.everLoaded = true;
               // Each new creative may pay once, so this is cleared before payImpression() below;
               // hiding and showing the same creative does not clear it.
               view.paid = false;
               view.creative = creative;
               redraw(format, unit);
               notify(format, [&](Events& e) {
                   if (e.loaded) e.loaded(unit);
               });
               payImpression(format, unit);
               viewAnswered(format, unit);
           }));
}

// Notes the answer by frame and by time, since armRefresh() counts from one or the other depending
// on the hub's clock.
void MediationStandin::viewAnswered(Format format, const std::string& unit) {
    View& v = views_[{format, unit}];
    v.answered = true;
    v.answeredFrame = engine().time().frameCount;
    v.answeredAt = engine().time().unscaledTime;
    armRefresh(format, unit);
}

void MediationStandin::armRefresh(Format format, const std::string& unit) {
    View& v = views_[{format, unit}];
    // Raised even when nothing gets armed, which is how a period of zero stops a refresh. A reload
    // armed as 4 finds 5 here when it fires and does nothing.
    const int timer = ++v.timer;
    if (refresh_.zero() || !v.answered) return;
    // One period after the answer; armed later than the answer (a new period), what is left of it.
    Duration wait = refresh_;
    if (hub().frameClock()) {
        const int64_t now = engine().time().frameCount;
        // With an answer in frame 100 and a period of 60 frames, arming in frame 130 waits 30
        // frames. In frame 200 the period is long over (160 - 200 = -40), and the wait is raised
        // to 1 frame.
        if (now != v.answeredFrame)
            wait = Duration::frameCount(static_cast<double>(
                std::max<int64_t>(1, v.answeredFrame + refresh_.toFrames(hub().fps()) - now)));
    } else {
        // The same in seconds: an answer at 10 s and a period of 30 s leave 15 s when armed at 25
        // s, and an overdue reload waits 0 s.
        const double left = v.answeredAt + refresh_.toSeconds(hub().fps()) - engine().time().unscaledTime;
        wait = Duration::seconds(std::max(0.0, left));
    }
    after(wait, [this, format, unit, timer] {
        if (views_[{format, unit}].timer == timer) loadView(format, unit);
    });
}

void MediationStandin::setRefresh(Duration period) {
    refresh_ = period;
    // Periods keep counting from each view's last answer, so setting a new one does not start the
    // wait afresh. armRefresh() looks up only keys that are already there, so it adds nothing to
    // the map under this loop.
    for (auto& [key, view] : views_) armRefresh(key.first, key.second);
}

// Brings the screen in line with `visible` and `loaded`; whoever changes either, the creative or
// the anchor has to call it afterwards.
void MediationStandin::redraw(Format format, const std::string& unit) {
    View& v = views_[{format, unit}];
    const int key = screenKey(format, unit);
    if (!v.visible || !v.loaded) return screens_.hideBanner(key);
    const bool mrec = format == Format::Mrec;
    // The anchor is copied into the placement callback, so a new one takes effect with the next
    // redraw.
    screens_.showBanner(
        key, houseAd(v.creative),
        [mrec, anchor = v.anchor](engine::Vec2 s) { return bannerRect(s, mrec, anchor); }, mrec,
        [this, format, unit] { clickSoon(format, unit); });
}

// The colour is only reported as an event; the drawing does not use it.
void MediationStandin::setBackground(Format format, const std::string& unit, Rgba c) {
    Fields f = unitFields(format, unit);
    f["color"] = {c.r, c.g, c.b, c.a};
    event("background", f);
}

void MediationStandin::hide(Format format, const std::string& unit) {
    event("hide", unitFields(format, unit));
    // For a full-screen format the call is reported and changes nothing. Hiding a view leaves its
    // refresh timer running: it goes on loading unseen, and a creative loaded that way pays when
    // the view is next shown.
    if (format != Format::Banner && format != Format::Mrec) return;
    views_[{format, unit}].visible = false;
    redraw(format, unit);
}

void MediationStandin::clickSoon(Format format, const std::string& unit) {
    // Qualified because this class's own clickSoon hides the base's. The creative is fetched
    // through a callback, so it is the one the view holds when asked, which may be newer than the
    // one at this call.
    AdNetwork::clickSoon(
        unitFields(format, unit),
        [this, format, unit] {
            return views_[{format, unit}].creative;
        },
        [this, format, unit] {
            notify(format, [&](Events& ev) {
                if (ev.clicked) ev.clicked(unit);
            });
        });
}

// --- the scenario's lines

void MediationStandin::user(const UserAction& act) {
    switch (act.what) {
        case UserAction::What::Close:
            return userClose(formatOf(act.format));
        case UserAction::What::Reward:
            return userReward();
        case UserAction::What::Click:
            return userClick(formatOf(act.format));
    }
}

// Takes the first ad of the format that is up and not already closing; with none left the scenario
// line is an error and not a silent no-op.
void MediationStandin::userClose(Format format) {
    for (auto& [key, ad] : ads_)
        if (key.first == format && ad.screen.up && !ad.screen.closing)
            return closeSoon(screenKey(format, key.second));
    throw engine::Error(std::string("no mediation ") + formatName(format) + " is on screen to close");
}

void MediationStandin::userReward() {
    for (auto& [key, ad] : ads_)
        if (key.first == Format::Rewarded && ad.screen.up && !ad.screen.closing) {
            // One reward for each showing: the mark is cleared when the ad is next shown.
            if (ad.screen.rewarded)
                throw engine::Error("the mediation rewarded video on screen has already earned its reward");
            return rewardSoon(screenKey(Format::Rewarded, key.second));
        }
    throw engine::Error("no mediation rewarded video is on screen to earn a reward");
}

void MediationStandin::userClick(Format format) {
    if (format == Format::Interstitial || format == Format::Rewarded) {
        for (auto& [key, ad] : ads_)
            if (key.first == format && ad.screen.up && !ad.screen.closing)
                return tapCallToAction(screenKey(format, key.second), houseAd(ad.creative));
        throw engine::Error(std::string("no mediation ") + formatName(format) + " is on screen to tap");
    }
    // A view can be tapped only while it is really on screen, the same two conditions redraw()
    // uses.
    for (auto& [key, v] : views_)
        if (key.first == format && v.visible && v.loaded) return clickSoon(format, key.second);
    throw engine::Error(std::string("no mediation ") + formatName(format) + " is on screen to tap");
}

// Pays on a scenario's order, whatever was paid before. Some ad of the format must have loaded,
// even when the line names a unit. With several candidates the last one visited wins, and a view
// counts although it is hidden now.
void MediationStandin::pay(Format format, double revenue, const std::optional<std::string>& network,
                           const std::optional<std::string>& adFormat,
                           const std::optional<std::string>& unit) {
    std::string inUse;
    for (auto& [key, ad] : ads_)
        if (key.first == format && (ad.loaded || ad.screen.up)) inUse = key.second;
    for (auto& [key, v] : views_)
        if (key.first == format && v.everLoaded) inUse = key.second;
    if (inUse.empty())
        throw engine::Error(std::string("no mediation ") + formatName(format) + " has loaded to pay");
    // What the line leaves out is filled in: a banner paid 0.02 with nothing more goes to the unit
    // in use as BANNER from standin.
    payFor(format, {unit.value_or(inUse), adFormat.value_or(impressionFormat(format)),
                    network.value_or("standin"), revenue});
}

// A full-screen ad pays when it comes up; a banner's or MREC's ad once it is loaded and visible.
void MediationStandin::payImpression(Format format, const std::string& unit) {
    if (format == Format::Banner || format == Format::Mrec) {
        View& v = views_[{format, unit}];
        // show() and the `loaded` answer both come through here, so the view pays at whichever of
        // the two completes the pair.
        if (!paysFirstSight(v.paid, v.loaded && v.visible)) return;
    } else if (!paysImpressions_) {
        return;
    }
    payFor(format, {unit, impressionFormat(format), "standin", houseDollars(kindOf(format))});
}

void MediationStandin::payFor(Format format, const ImpressionData& data) {
    const double revenue = data.revenue;
    Fields f = unitFields(format, data.adUnitIdentifier);
    f["network"] = data.networkName;
    f["ad_format"] = data.adFormat;
    f["revenue"] = revenue;
    // The data is captured by copy, as the callback may run after the caller's object is gone.
    paySoon(f, [this, format, data] {
        notify(format, [&](Events& e) {
            if (e.revenuePaid) e.revenuePaid(data.adUnitIdentifier, data);
        });
    });
}

// An estimate: the text held by strings and the key maps are not counted.
size_t MediationStandin::footprint() const {
    size_t bytes = sizeof(*this) + screens_.footprint();
    bytes += ads_.size() * (sizeof(FullAd) + 96) + views_.size() * (sizeof(View) + 96);
    for (auto& [format, list] : listeners_) bytes += list.size() * sizeof(Events);
    return bytes;
}

// --- steering

ServiceSpec MediationStandin::spec() {
    ServiceSpec s;
    s.name = "mediation";
    OpSpec load = opSpec("load", {"interstitial", "rewarded", "banner", "mrec"});
    // The code of a failure whose line names none; for show it is the same one show() gives by
    // itself for an ad that is not loaded.
    load.defaultCode = "no_fill";
    // Only the full-screen formats, because a view's show has no answer to steer.
    OpSpec show = opSpec("show", {"interstitial", "rewarded"});
    show.defaultCode = "not_ready";
    s.ops = {opSpec("init", {}), load, show};
    using Act = std::function<void(MediationStandin&)>;
    s.lines.push_back(userLine<MediationStandin>({"interstitial", "rewarded"}, {"banner", "mrec"}));
    s.lines.push_back(LineSpec::of<MediationStandin>(
        "paid", "paid FORMAT REVENUE [\"NETWORK\" [\"AD_FORMAT\" [\"UNIT\"]]]", [](LineArgs& a) -> Act {
            Format f = formatOf(a.word({"interstitial", "rewarded", "banner", "mrec"}, "an ad format"));
            double revenue = a.real("the revenue");
            auto network = a.optionalText();
            // Each optional text is read only if the one before it was there, so a unit can be
            // named only after a network and an ad format. What is missing stays empty for pay()
            // to fill in.
            auto adFormat = network ? a.optionalText() : std::nullopt;
            auto unit = adFormat ? a.optionalText() : std::nullopt;
            a.end();
            return [=](MediationStandin& m) { m.pay(f, revenue, network, adFormat, unit); };
        }));
    s.lines.push_back(LineSpec::of<MediationStandin>("refresh", "refresh T", [](LineArgs& a) -> Act {
        Duration d = a.duration("the refresh period");
        a.end();
        return [d](MediationStandin& m) { m.setRefresh(d); };
    }));
    return s;
}

}  // namespace standins
