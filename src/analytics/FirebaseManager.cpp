/*
 * Brings up analytics and remote configuration through a chain in which each step starts the next:
 * dependency check, delayed initialise, defaults, fetch, activation and finally readTimer. A step
 * that fails ends the chain, and the static timer values keep what they held.
 * _firebaseInitialized, set partway through initialise, decides whether ReportEvent sends
 * anything. Consent takes a separate path and does not depend on that flag.
 */
#include "analytics/FirebaseManager.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/MainThreadCallback.h"
#include "platform/Platform.h"

namespace game {

engine::Ref<FirebaseManager> FirebaseManager::Instance;
std::string FirebaseManager::TakeAdTimer;
float FirebaseManager::remoteTime = 40.0f;

namespace {

using A = platform::Analytics;

}  // namespace

A& FirebaseManager::analytics() {
    return platform::service<A>(engine());
}

void FirebaseManager::awake() {
    // A later load of the first scene brings a copy: it is neither registered nor destroyed.
    if (Instance) return;
    engine().dontDestroyOnLoad(gameObject());
    Instance = this;
    checkDependencies();
}

void FirebaseManager::checkDependencies() {
    try {
        analytics().checkDependencies(mainThreadCallback(
            this, [](FirebaseManager& self, A::Dependency status) { self.onDependencies(status); }));
    } catch (const std::exception&) {
        // A service that cannot even start its check leaves analytics off for this run.
    }
}

// A status other than Available ends the chain here, so _firebaseInitialized stays false and
// ReportEvent sends nothing.
void FirebaseManager::onDependencies(A::Dependency status) {
    if (status == A::Dependency::Available) {
        startRoutine(initialiseAfterWait());
        return;
    }
    log().error(std::string("Could not resolve all Firebase dependencies: ") +
                platform::dependencyName(status));
}

engine::Routine FirebaseManager::initialiseAfterWait() {
    // The wait suspends this routine, not the thread, so the app keeps running meanwhile.
    co_await engine::WaitSeconds{4.0f};
    initialise();
}

void FirebaseManager::initialise() {
    try {
        log().info("Enabling data collection.");
        analytics().enableCollection(true);
        log().info("Set user properties.");
        analytics().setUserProperty("sign_up_method", "Google");
        // An exception in the two calls above leaves this false and events off. One thrown by the
        // calls below leaves events on and only the remote values missing.
        _firebaseInitialized = true;
        analytics().getApp();
        // Whatever setting the defaults reports, the fetch goes ahead.
        analytics().setDefaults(
            {}, mainThreadCallback(this, [](FirebaseManager& self, bool) { self.fetchData(); }));
    } catch (const std::exception&) {
        // The steps after a failing one are skipped; the app goes on without them.
    }
}

void FirebaseManager::fetchData() {
    log().info("Fetching data...");
    try {
        analytics().fetch(std::chrono::seconds(0),
                          mainThreadCallback(this, [](FirebaseManager& self, A::FetchState state) {
                              self.onFetched(state);
                          }));
    } catch (const std::exception&) {
    }
}

// The state passed in only picks the log line. What happens next depends on the status in
// fetchInfo, and only Success leads to activation.
void FirebaseManager::onFetched(A::FetchState state) {
    try {
        if (state == A::FetchState::Cancelled)
            log().info("Fetch canceled.");
        else if (state == A::FetchState::Failed)
            log().info("Fetch encountered an error.");
        else
            log().info("Fetch completed successfully!");
        const A::FetchInfo info = analytics().fetchInfo();
        switch (info.status) {
            case A::FetchInfo::Status::Success:
                // info is captured by value because the callback may run after this function has
                // returned. The bool it receives is ignored, so the timer is read even if
                // activation reports false.
                analytics().activate(mainThreadCallback(
                    this, [info](FirebaseManager& self, bool) { self.onActivated(info); }));
                break;
            case A::FetchInfo::Status::Failure:
                // The end of the throttling is optional, and the message ends in empty text when
                // it is absent.
                if (info.reason == A::FetchInfo::Reason::Throttled)
                    log().info("Fetch throttled until " + (info.throttledUntil
                                                               ? platform::dateTimeText(*info.throttledUntil)
                                                               : std::string()));
                else if (info.reason == A::FetchInfo::Reason::Error)
                    log().info("Fetch failed for unknown reason");
                break;
            case A::FetchInfo::Status::Pending:
                log().info("Latest Fetch call still pending.");
                break;
        }
    } catch (const std::exception&) {
    }
}

void FirebaseManager::onActivated(const A::FetchInfo& info) {
    const std::string when = info.fetchTime ? platform::dateTimeText(*info.fetchTime) : std::string();
    log().info("Remote data loaded and ready (last fetch time " + when + ").");
    readTimer();
}

// The raw text is stored before it is parsed, so the two statics can differ: "45.5" sets
// remoteTime to 45.5, while "45s" ends up in TakeAdTimer and leaves remoteTime unchanged.
void FirebaseManager::readTimer() {
    TakeAdTimer = analytics().getValue("timer");
    std::optional<float> value = parseTimer(TakeAdTimer);
    if (!value) return;
    remoteTime = *value;
    log().info("Timer" + floatText(remoteTime));
    log().info("Firebase 2=" + analytics().getValue("timer"));
}

std::optional<float> FirebaseManager::parseTimer(const std::string& text) {
    // from_chars never looks at the locale; "inf", "nan" and hex forms are not decimal numbers.
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin == end) return std::nullopt;
    // This filter keeps out the words and spaces but does not check the layout. "12-3" passes it
    // and is refused below, because from_chars stops at the minus sign.
    for (const char* c = begin; c != end; ++c) {
        const bool ok =
            (*c >= '0' && *c <= '9') || *c == '.' || *c == '-' || *c == '+' || *c == 'e' || *c == 'E';
        if (!ok) return std::nullopt;
    }
    if (*begin == '+') return std::nullopt;  // from_chars would refuse it as well; keep the rule plain
    float value = 0.0f;
    auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // All three conditions are needed: ec catches text with no number and values out of range such
    // as "1e99", ptr catches leftover characters, and isfinite guards the result. "1e2" passes and
    // gives 100, and "-5" gives -5.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string FirebaseManager::floatText(float value) {
    char buffer[32];
    // to_chars writes no terminating null, so the text is built from the returned end pointer.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    return std::string(buffer, ptr);
}

void FirebaseManager::SendFirebaseConsentDetail(char c) {
    // Anything but '1' counts as denied, including the null character that the text overload
    // passes for empty input.
    const A::ConsentStatus status = c == '1' ? A::ConsentStatus::Granted : A::ConsentStatus::Denied;
    consentdata[A::ConsentType::AnalyticsStorage] = status;
    consentdata[A::ConsentType::AdStorage] = status;
    consentdata[A::ConsentType::AdUserData] = status;
    consentdata[A::ConsentType::AdPersonalization] = status;
    // This does not wait for _firebaseInitialized, so a decision made during the 4 s wait is
    // handed over straight away. The four types always carry the same status.
    analytics().setConsent(consentdata);
}

// The log line is written even when the event is not sent, and its True or False tells which
// happened. Events reported before initialisation are dropped, not queued.
void FirebaseManager::ReportEvent(const std::string& eventName) {
    log().info(std::string(_firebaseInitialized ? "True" : "False") + " " + eventName);
    if (_firebaseInitialized) analytics().logEvent(eventName, {});
}

void FirebaseManager::ReportEvent(const std::string& eventName, const std::string& parameterName,
                                  const std::string& parameterValue) {
    // The same flag applies here, but a dropped event leaves no trace in the log.
    if (_firebaseInitialized) analytics().logEvent(eventName, {{parameterName, parameterValue}});
}

}  // namespace game
