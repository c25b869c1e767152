/*
 * Answers the analytics interface locally, recording each request through the base class. Requests
 * with a result take their outcome from call() and hand it over through answer(), whose callback
 * updates the state before it runs the caller's `done`. Remote values move in stages: a fetch
 * fills fetched_ from the built-in server or over HTTP, activate() copies that to active_, and
 * getValue() reads active_ before defaults_. With HTTP, the worker only performs the request and
 * reads the reply; the members change in the raised callback.
 */
#include "standins/AnalyticsStandin.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "standins/Http.h"
#include "standins/LocalRecords.h"

namespace standins {

namespace {

using A = platform::Analytics;

const char* consentName(A::ConsentStatus s) {
    return s == A::ConsentStatus::Granted ? "granted" : "denied";
}

const std::vector<std::string> kFailStatuses = {"disabled",        "invalid",  "missing", "permission",
                                                "update_required", "updating", "other"};

// Compares against platform::dependencyName, so the words in kFailStatuses must match its
// spelling. A word that matches none of the six, such as "other", gives Other.
A::Dependency dependencyOf(const std::string& name) {
    for (A::Dependency d :
         {A::Dependency::Disabled, A::Dependency::Invalid, A::Dependency::Missing, A::Dependency::Permission,
          A::Dependency::UpdateRequired, A::Dependency::Updating})
        if (name == platform::dependencyName(d)) return d;
    return A::Dependency::Other;
}

// An absent time is written as null, so the field is present either way.
Fields timeField(const std::optional<A::TimePoint>& t) {
    return t ? Fields(platform::dateTimeText(*t)) : Fields(nullptr);
}

}  // namespace

AnalyticsStandin::AnalyticsStandin(engine::Engine& engine, std::optional<std::string> url,
                                   std::shared_ptr<LocalRecords> records)
    : Standin(engine, "analytics"), url_(std::move(url)), records_(std::move(records)) {}

// Before the worker is stopped and joined (the base's destructor): the fetch it may be waiting
// for ends at once, and its answer, which no one would handle, is never raised.
AnalyticsStandin::~AnalyticsStandin() {
    transfers_->cancel();
}

const char* AnalyticsStandin::stateName(FetchState s) {
    switch (s) {
        case FetchState::Completed:
            return "completed";
        case FetchState::Failed:
            return "failed";
        case FetchState::Cancelled:
            return "cancelled";
    }
    return "failed";
}

void AnalyticsStandin::checkDependencies(std::function<void(Dependency)> done) {
    Call c = call("check_dependencies");
    // A failure code chosen for the call is itself the status word; success always means
    // Available.
    const Dependency status = c.ok() ? Dependency::Available : dependencyOf(c.code());
    answer(c, Callback{"dependencies", {{"status", platform::dependencyName(status)}}, [done, status] {
                           if (done) done(status);
                       }});
}

void AnalyticsStandin::getApp() {
    event("get_app");
}

void AnalyticsStandin::enableCollection(bool on) {
    event("enable_collection", {{"value", on}});
}

void AnalyticsStandin::setUserProperty(const std::string& name, const std::string& value) {
    event("set_user_property", {{"name", name}, {"value", value}});
}

void AnalyticsStandin::setConsent(const ConsentMap& consent) {
    // A type missing from the map counts as denied. With only AdStorage granted, the trace shows
    // the other three as denied and the local record is told that analytics consent is off.
    auto status = [&](ConsentType t) {
        auto it = consent.find(t);
        return it == consent.end() ? ConsentStatus::Denied : it->second;
    };
    event("set_consent", {{"analytics_storage", consentName(status(ConsentType::AnalyticsStorage))},
                          {"ad_storage", consentName(status(ConsentType::AdStorage))},
                          {"ad_user_data", consentName(status(ConsentType::AdUserData))},
                          {"ad_personalization", consentName(status(ConsentType::AdPersonalization))}});
    if (records_)
        records_->setAnalyticsConsent(status(ConsentType::AnalyticsStorage) == ConsentStatus::Granted);
}

void AnalyticsStandin::logEvent(const std::string& name, const Params& params) {
    Fields list = Fields::array();
    for (const auto& [key, value] : params) {
        // A value is either text or a double. Another alternative added to the variant would make
        // std::get throw here until it gets its own branch.
        if (const auto* text = std::get_if<std::string>(&value))
            list.push_back({key, *text});
        else
            list.push_back({key, std::get<double>(value)});
    }
    Fields f = {{"name", name}, {"params", list}};
    event("log_event", f);
    // The record gets the same fields as the trace, stamped with the engine's clock.
    if (records_) records_->add("event", f, engine().clock().now());
}

void AnalyticsStandin::setDefaults(const std::map<std::string, std::string>& values,
                                   std::function<void(bool)> done) {
    Fields v = Fields::object();
    for (auto& [key, text] : values) v[key] = text;
    Call c = call("set_defaults", {{"values", v}});
    const bool ok = c.ok();
    answer(c, Callback{"defaults_set", {{"ok", ok}}, [this, done, ok, values] {
                           // Replaces the whole set when the answer arrives: {a: 1} followed by
                           // {b: 2} leaves only b. Until then, and after a failure, getValue()
                           // still sees the earlier defaults.
                           if (ok) defaults_ = values;
                           if (done) done(ok);
                       }});
}

// Only a successful answer replaces fetched_; the other outcomes keep the last good values, so
// activate() can still use them. A cancelled fetch just returns the status to pending.
void AnalyticsStandin::applyFetch(const RemoteAnswer& a, bool cancelled) {
    const TimePoint now = engine().clock().now();
    if (cancelled) {
        info_.status = FetchInfo::Status::Pending;
        info_.reason = FetchInfo::Reason::None;
        return;
    }
    switch (a.kind) {
        case RemoteAnswer::Kind::Values:
            fetched_ = a.values;
            // Sets all four fields together, which also clears a throttle time reported earlier.
            info_ = {FetchInfo::Status::Success, FetchInfo::Reason::None, std::nullopt, now};
            break;
        case RemoteAnswer::Kind::Throttled:
            // The deadline counts from the moment the answer is applied: one applied at 12:00 with
            // a one-hour wait gives 13:00. fetchOverHttp() checks this member before it sends a
            // request.
            throttledUntil_ = now + a.retryAfter;
            info_.status = FetchInfo::Status::Failure;
            info_.reason = FetchInfo::Reason::Throttled;
            info_.throttledUntil = throttledUntil_;
            break;
        case RemoteAnswer::Kind::Error:
            info_.status = FetchInfo::Status::Failure;
            info_.reason = FetchInfo::Reason::Error;
            break;
    }
}

void AnalyticsStandin::fetch(std::chrono::seconds maxAge, std::function<void(FetchState)> done) {
    Call c = call("fetch", {{"max_age", maxAge.count()}}, "", /*needsNetwork*/ true);
    // A request goes out only when the call succeeded. A failure chosen by the scenario is
    // answered below, even when a URL is set.
    if (c.ok() && url_) {
        fetchOverHttp(c, std::move(done));
        return;
    }
    // The built-in server, or an answer the scenario decided.
    RemoteAnswer a;
    bool cancelled = false;
    FetchState state = FetchState::Failed;
    if (c.ok()) {
        a.kind = RemoteAnswer::Kind::Values;
        state = FetchState::Completed;
    } else if (c.code() == "throttled") {
        a.kind = RemoteAnswer::Kind::Throttled;
        a.retryAfter = kThrottle;
    } else if (c.code() == "cancelled") {
        // Needs its own flag because the answer kinds have none for a cancelled fetch.
        cancelled = true;
        state = FetchState::Cancelled;
    }
    answer(c, Callback{"fetched", {{"state", stateName(state)}}, [this, done, a, cancelled, state]() mutable {
                           // Copied at delivery, not at the request, so a setRemote() made in
                           // between is included.
                           if (a.kind == RemoteAnswer::Kind::Values && !url_) a.values = server_;
                           applyFetch(a, cancelled);
                           if (done) done(state);
                       }});
}

void AnalyticsStandin::fetchOverHttp(const Call& c, std::function<void(FetchState)> done) {
    const TimePoint now = engine().clock().now();
    // The comparison is strict: with a deadline of 12:01:00, a fetch at 12:00:59 is answered
    // locally and one at 12:01:00 goes to the server.
    if (throttledUntil_ && now < *throttledUntil_) {
        // Still inside the server's Retry-After: not asked again.
        RemoteAnswer a;
        a.kind = RemoteAnswer::Kind::Throttled;
        answer(c, Callback{"fetched", {{"state", "failed"}}, [this, done] {
                               // Set by hand rather than through applyFetch(), which would count a
                               // new deadline from now and push the server's own one back with
                               // each attempt.
                               info_.status = FetchInfo::Status::Failure;
                               info_.reason = FetchInfo::Reason::Throttled;
                               info_.throttledUntil = throttledUntil_;
                               if (done) done(FetchState::Failed);
                           }});
        return;
    }
    // The request runs on the worker; only its outcome comes back to the main thread.
    answer(c, [this, url = *url_, timeout = fetchTimeout_, cancel = transfers_, done](Raiser& out) {
        // Uses the copies captured on the main thread, so the worker reads no members that may
        // change meanwhile. The shared cancel object lets the destructor end this wait.
        const HttpAnswer http = httpGet(url, timeout, cancel.get());
        // Nothing is raised, so `done` is not called for this fetch.
        if (http.cancelled) return;  // the stand-in is going
        RemoteAnswer a = readRemoteAnswer(http.status, http.body, http.retryAfter, http.error);
        // The caller sees throttling and errors alike as failed; fetchInfo() tells them apart by
        // its reason.
        const FetchState state =
            a.kind == RemoteAnswer::Kind::Values ? FetchState::Completed : FetchState::Failed;
        out.raise(Callback{"fetched", {{"state", stateName(state)}}, [this, a, done, state] {
                               // Logged here rather than on the worker, and only for errors; a
                               // throttled reply gives no warning.
                               if (a.kind == RemoteAnswer::Kind::Error)
                                   engine().log().warning("analytics: remote configuration fetch failed: " +
                                                          a.why);
                               applyFetch(a, false);
                               if (done) done(state);
                           }});
    });
}

platform::Analytics::FetchInfo AnalyticsStandin::fetchInfo() {
    auto status = [&] {
        switch (info_.status) {
            case FetchInfo::Status::Success:
                return "success";
            case FetchInfo::Status::Failure:
                return "failure";
            case FetchInfo::Status::Pending:
                return "pending";
        }
        return "pending";
    };
    auto reason = [&] {
        switch (info_.reason) {
            case FetchInfo::Reason::None:
                return "none";
            case FetchInfo::Reason::Throttled:
                return "throttled";
            case FetchInfo::Reason::Error:
                return "error";
        }
        return "none";
    };
    // Asking is itself traced, with the same values the caller receives.
    event("fetch_info", {{"status", status()},
                         {"reason", reason()},
                         {"throttled_until", timeField(info_.throttledUntil)},
                         {"fetch_time", timeField(info_.fetchTime)}});
    return info_;
}

void AnalyticsStandin::activate(std::function<void(bool)> done) {
    Call c = call("activate");
    const bool ok = c.ok();
    answer(c, Callback{"activated", {{"ok", ok}}, [this, done, ok] {
                           // Replaces the active set instead of merging: a key the last fetch no
                           // longer had falls back to its default. Values fetched after this
                           // answer wait for another activate().
                           if (ok) active_ = fetched_;
                           if (done) done(ok);
                       }});
}

std::string AnalyticsStandin::getValue(const std::string& key) {
    // Stays empty when neither map has the key, so a caller cannot tell an unknown key from an
    // empty value. With speed 1 in the defaults and 2 active, the result is 2; a fetched but not
    // activated 3 is not seen.
    std::string text;
    if (auto it = active_.find(key); it != active_.end())
        text = it->second;
    else if (auto d = defaults_.find(key); d != defaults_.end())
        text = d->second;
    event("get_value", {{"key", key}, {"text", text}});
    return text;
}

// Changes only the built-in server's copy; getValue() shows it after a fetch and an activate()
// have both been answered.
void AnalyticsStandin::setRemote(const std::string& key, std::optional<std::string> text) {
    if (text)
        server_[key] = *text;
    else
        server_.erase(key);
}

ServiceSpec AnalyticsStandin::spec(bool http) {
    ServiceSpec s;
    s.name = "analytics";
    OpSpec check("check_dependencies");
    check.codes = kFailStatuses;
    check.defaultCode = "other";
    check.messages = false;
    OpSpec defaults("set_defaults"), activate("activate");
    OpSpec fetch("fetch");
    // fetch() maps "throttled" and "cancelled" by these exact words; "error" takes the path left
    // over, with the state failed.
    fetch.codes = {"error", "throttled", "cancelled"};
    fetch.defaultCode = "error";
    fetch.messages = false;
    s.ops = {check, defaults, fetch, activate};
    s.lines.push_back(LineSpec::of<AnalyticsStandin>(
        "remote", "remote KEY \"TEXT\"|none", [http](LineArgs& a) -> std::function<void(AnalyticsStandin&)> {
            // Thrown while the line is parsed, before any action exists, so the conflict shows up
            // at the line itself.
            if (http)
                throw engine::Error(
                    "`sdk analytics remote` steers the built-in server, and this run fetches from "
                    "--remote-config-url; serve the value from that URL instead");
            std::string key = a.anyWord("KEY");
            std::optional<std::string> text;
            // `remote speed "2"` stores 2 under speed; `remote speed none` leaves the text unset,
            // which makes setRemote() erase the key.
            if (!a.accept("none")) text = a.text("TEXT (a \"quoted\" text, or none)");
            a.end();
            // Key and text are captured by value because the action runs after this parser's
            // locals are gone.
            return [key, text](AnalyticsStandin& standin) { standin.setRemote(key, text); };
        }));
    return s;
}

}  // namespace standins
