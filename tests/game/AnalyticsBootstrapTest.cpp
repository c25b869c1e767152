// The analytics bootstrap and the game-analytics start-up against fake services: the start-up
// order and its 4 s wait, every fetch outcome and its log lines, the "timer" text, consent
// forwarding, event reporting, and the copies a second load of the first scene brings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "ServiceFakes.h"
#include "analytics/Analytics.h"
#include "analytics/FirebaseManager.h"
#include "engine/core/GameObject.h"

namespace gametest {
namespace {

using A = platform::Analytics;
using game::FirebaseManager;

// The services are fakes that answer when a test tells them to, so each test plays the
// asynchronous steps by hand: dependency check, wait, defaults, fetch, activation. An answer has
// to come after the call it belongs to.
struct Bootstrap : ::testing::Test {
    ServiceWorld world;

    void SetUp() override {
        // The last argument overwrites a zone already set, and tzset makes the C library read the
        // new one. Without both, the hours in the expected log lines would shift with the
        // machine's zone.
        setenv("TZ", "UTC", 1);  // date-time texts are local time
        tzset();
        world.load(0);
    }
    FakeAnalyticsService& analytics() { return *world.analytics; }
    // Dependencies available, the 4 s wait, the defaults set: the fetch is out.
    void reachFetch() {
        analytics().dependencies(A::Dependency::Available);
        // 241 frames are the 240 of the wait and one more. Start-up then asks for the defaults, so
        // answering them any earlier would find no request.
        world.frames(241);
        analytics().defaultsSet(true);
    }
    bool logged(const std::string& line) {
        return std::count(world.logs.begin(), world.logs.end(), line) > 0;
    }
};

// A fixed day, so a test gives just the time: at(11, 30) shows up in a log line as 11:30:00 under
// the UTC zone set above.
A::TimePoint at(int hour, int minute) {
    return std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} + std::chrono::hours{hour} +
           std::chrono::minutes{minute};
}

TEST_F(Bootstrap, StartsFourSecondsAfterAGoodCheckAndReadsTheTimer) {
    // Loading the scene is enough to send the dependency check; no frame has run yet.
    EXPECT_EQ(analytics().calls, std::vector<std::string>{"check"});
    analytics().dependencies(A::Dependency::Available);
    world.takeLogs();
    world.frames(239);  // 4 s is 240 frames of 1/60 s from the frame that started the wait
    // After 239 frames the check is still the one call made, and two frames later start-up has
    // run, which pins the wait from both sides.
    EXPECT_EQ(analytics().calls.size(), 1u);
    world.frames(2);
    EXPECT_EQ(world.takeLogs(),
              (std::vector<std::string>{"info: Enabling data collection.", "info: Set user properties."}));
    EXPECT_TRUE(FirebaseManager::Instance->firebaseInitialized());
    EXPECT_EQ(analytics().calls,
              (std::vector<std::string>{"check", "enable 1", "property sign_up_method=Google", "get_app",
                                        "defaults 0"}));
    analytics().calls.clear();
    analytics().defaultsSet(false);  // whatever the outcome, the fetch follows
    EXPECT_EQ(world.takeLogs(), std::vector<std::string>{"info: Fetching data..."});
    EXPECT_EQ(analytics().calls, std::vector<std::string>{"fetch 0"});

    // The fields are the status, the failure reason, the end of throttling and the time of the
    // last fetch. They and the timer value are set before the answers are delivered, because the
    // handlers read them on arrival.
    analytics().info = {A::FetchInfo::Status::Success, A::FetchInfo::Reason::None, std::nullopt, at(10, 0)};
    analytics().values["timer"] = "45";
    analytics().fetched(A::FetchState::Completed);
    analytics().activated(false);  // whatever the activation reports
    EXPECT_EQ(
        world.takeLogs(),
        (std::vector<std::string>{"info: Fetch completed successfully!",
                                  "info: Remote data loaded and ready (last fetch time 2025-03-14 10:00:00).",
                                  "info: Timer45", "info: Firebase 2=45"}));
    // The text is kept as received beside the parsed number, and the two can differ when the text
    // does not parse.
    EXPECT_EQ(FirebaseManager::TakeAdTimer, "45");
    EXPECT_EQ(FirebaseManager::remoteTime, 45.0f);
}

TEST_F(Bootstrap, ABadCheckLogsItsStatusAndNothingElseHappens) {
    analytics().dependencies(A::Dependency::UpdateRequired);
    // Ten seconds, well beyond the 4 s wait, so a start-up that was merely late would be noticed.
    world.frames(600);
    EXPECT_TRUE(logged("error: Could not resolve all Firebase dependencies: update_required"));
    EXPECT_EQ(analytics().calls, std::vector<std::string>{"check"});
    FirebaseManager::Instance->ReportEvent("menu_open");
    FirebaseManager::Instance->ReportEvent("pick", "brand", "Embra");
    EXPECT_TRUE(logged("info: False menu_open"));
    EXPECT_TRUE(analytics().events.empty());
    // The fallback of 40 stands. The value is static, so this also shows that a 45 from an earlier
    // test in the same process did not carry over.
    EXPECT_EQ(FirebaseManager::remoteTime, 40.0f);
}

TEST_F(Bootstrap, EveryFetchOutcomeLogsItsLines) {
    using S = A::FetchInfo::Status;
    using R = A::FetchInfo::Reason;
    struct Case {
        A::FetchState state;
        A::FetchInfo info;
        std::vector<std::string> lines;
    };
    // The first line follows the state of the fetch and the second the status and reason read from
    // its info. A failure with reason None matches no second text and logs one line.
    const std::vector<Case> cases = {
        {A::FetchState::Failed,
         {S::Failure, R::Error, {}, {}},
         {"info: Fetch encountered an error.", "info: Fetch failed for unknown reason"}},
        {A::FetchState::Failed,
         {S::Failure, R::Throttled, at(11, 30), {}},
         {"info: Fetch encountered an error.", "info: Fetch throttled until 2025-03-14 11:30:00"}},
        {A::FetchState::Failed, {S::Failure, R::None, {}, {}}, {"info: Fetch encountered an error."}},
        {A::FetchState::Cancelled,
         {S::Pending, R::None, {}, {}},
         {"info: Fetch canceled.", "info: Latest Fetch call still pending."}},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps logs, recorded calls and the timer of one outcome out of
        // the next.
        ServiceWorld w;
        w.load(0);
        w.analytics->dependencies(A::Dependency::Available);
        w.frames(241);
        w.analytics->defaultsSet(true);
        w.takeLogs();
        w.analytics->info = c.info;
        // Clears the start-up calls so that the check below can demand fetch_info as the sole call
        // after the answer.
        w.analytics->calls.clear();
        w.analytics->fetched(c.state);
        EXPECT_EQ(w.takeLogs(), c.lines);
        EXPECT_EQ(w.analytics->calls, std::vector<std::string>{"fetch_info"});  // never activated
        EXPECT_EQ(FirebaseManager::remoteTime, 40.0f);
    }
}

// An empty optional means refused. The whole text has to be a number: spaces, a leading plus, a
// comma or trailing letters refuse it, where a prefix parser would read 45 from 45s. 1e99 is
// refused because it overflows a float, and inf and nan are too, so the timer stays finite. A
// negative value such as -3 passes.
TEST(TimerText, ParsedWholeWithAPointOrRefused) {
    struct Case {
        const char* text;
        std::optional<float> value;
    };
    const Case cases[] = {
        {"45", 45.0f}, {"45.5", 45.5f}, {"0.1", 0.1f}, {"-3", -3.0f}, {"1e2", 100.0f},
        {"", {}},      {"45,5", {}},    {" 45", {}},   {"45 ", {}},   {"45s", {}},
        {"+45", {}},   {"inf", {}},     {"nan", {}},   {"0x1A", {}},  {"1e99", {}},
        {"4.5.6", {}}, {".", {}},       {"-", {}},     {"1e", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirebaseManager::parseTimer(c.text), c.value) << '"' << c.text << '"';
    // The shortest text that gives the same float: 45 without decimals, and 0.1 rather than the
    // longer digits of the float widened to double. The timer log lines show this form.
    EXPECT_EQ(FirebaseManager::floatText(45.0f), "45");
    EXPECT_EQ(FirebaseManager::floatText(0.1f), "0.1");
}

TEST_F(Bootstrap, ATimerTextThatDoesNotParseKeepsTheFallbackAndWritesNoTimerLines) {
    reachFetch();
    analytics().info = {A::FetchInfo::Status::Success, A::FetchInfo::Reason::None, {}, at(10, 0)};
    analytics().values["timer"] = "45,5";
    analytics().fetched(A::FetchState::Completed);
    // Removes the line of the completed fetch, which is written before activation, so what follows
    // comes from the activation alone.
    world.takeLogs();
    analytics().activated(true);
    EXPECT_EQ(world.takeLogs(),
              std::vector<std::string>{
                  "info: Remote data loaded and ready (last fetch time 2025-03-14 10:00:00)."});
    // The unreadable text is still stored; the number alone falls back.
    EXPECT_EQ(FirebaseManager::TakeAdTimer, "45,5");
    EXPECT_EQ(FirebaseManager::remoteTime, 40.0f);
}

TEST_F(Bootstrap, ConsentIsForwardedAtOnceAndEachCallReplacesAllFour) {
    using T = A::ConsentType;
    using S = A::ConsentStatus;
    // '1' grants; '0', an unknown character and the null character all deny, so an odd value is
    // not taken as consent.
    FirebaseManager& fm = *FirebaseManager::Instance;
    fm.SendFirebaseConsentDetail('1');  // before start-up: still forwarded
    fm.SendFirebaseConsentDetail('0');
    fm.SendFirebaseConsentDetail('x');
    fm.SendFirebaseConsentDetail('\0');
    ASSERT_EQ(analytics().consents.size(), 4u);
    const A::ConsentMap granted = {{T::AnalyticsStorage, S::Granted},
                                   {T::AdStorage, S::Granted},
                                   {T::AdUserData, S::Granted},
                                   {T::AdPersonalization, S::Granted}};
    EXPECT_EQ(analytics().consents[0], granted);
    for (int i = 1; i < 4; ++i) {
        // Four entries, all denied, after a call that granted all four: a call sends the full set
        // and leaves no earlier grant standing.
        EXPECT_EQ(analytics().consents[static_cast<size_t>(i)].size(), 4u);
        for (auto [type, status] : analytics().consents[static_cast<size_t>(i)]) EXPECT_EQ(status, S::Denied);
    }
}

TEST_F(Bootstrap, EventsAreDroppedUntilStartUpThenLogged) {
    FirebaseManager& fm = *FirebaseManager::Instance;
    fm.ReportEvent("early");
    EXPECT_TRUE(logged("info: False early"));
    reachFetch();
    fm.ReportEvent("later");
    fm.ReportEvent("pick", "brand", "Embra");
    EXPECT_TRUE(logged("info: True later"));
    // Two events, not three: the early one is dropped for good and not queued for later.
    ASSERT_EQ(analytics().events.size(), 2u);
    EXPECT_EQ(analytics().events[0].first, "later");
    EXPECT_TRUE(analytics().events[0].second.empty());
    EXPECT_EQ(analytics().events[1].second, (A::Params{{"brand", std::string("Embra")}}));
}

TEST_F(Bootstrap, AFailureInsideStartUpSkipsTheStepsAfterIt) {
    // A second world beside the fixture's. The failure is set before loading, which matters for
    // the check case below, where the failing call is made by the load itself.
    ServiceWorld w;
    w.analytics->raiseOn = "property";
    w.load(0);
    w.analytics->dependencies(A::Dependency::Available);
    w.frames(241);
    // The failing call is recorded, but get_app and the defaults after it are missing, and the
    // initialized flag stays false.
    EXPECT_EQ(w.analytics->calls,
              (std::vector<std::string>{"check", "enable 1", "property sign_up_method=Google"}));
    EXPECT_FALSE(FirebaseManager::Instance->firebaseInitialized());

    ServiceWorld raisesAtCheck;
    raisesAtCheck.analytics->raiseOn = "check";
    raisesAtCheck.load(0);
    // Longer than the 241 frames a start-up needs, so no step is merely still waiting.
    raisesAtCheck.frames(300);
    EXPECT_EQ(raisesAtCheck.analytics->calls, std::vector<std::string>{"check"});
}

TEST_F(Bootstrap, ASecondLoadOfTheFirstSceneBringsCopiesThatDoNothing) {
    // The addresses of the first instances are kept to prove that the same objects are registered
    // after both loads, not equal replacements.
    FirebaseManager* first = FirebaseManager::Instance.get();
    game::Analytics* firstGa = game::Analytics::inst.get();
    world.load(1);
    world.load(0);
    // One frame for the new scene's objects to start and for the surplus ones to go before they
    // are counted.
    world.frames(1);
    EXPECT_EQ(FirebaseManager::Instance.get(), first);
    EXPECT_EQ(world.engine->findAll<FirebaseManager>().size(), 2u);  // the copy stays, unregistered
    EXPECT_EQ(analytics().calls, std::vector<std::string>{"check"});
    EXPECT_EQ(game::Analytics::inst.get(), firstGa);
    // The two kinds of copy end differently: the second manager remains in the scene without
    // sending a check, while the second Analytics is gone together with its root object.
    EXPECT_EQ(world.engine->findAll<game::Analytics>().size(), 1u);
    int gaObjects = 0;
    // Adding the comparison result counts the matching roots, one for each name that fits.
    for (engine::GameObject* root : world.engine->roots()) gaObjects += root->name() == "GameAnalytics";
    EXPECT_EQ(gaObjects, 1);
    EXPECT_EQ(world.gameAnalytics->starts, 1);
}

}  // namespace
}  // namespace gametest
