// Remote configuration over HTTP from a server on 127.0.0.1 inside the test: a good answer, a
// 429 and its Retry-After, a 500, malformed bodies and a slow server, headless (answered in the
// frame the answer is due) and on real seconds (the fetch never holds up the caller); a request
// to a server that never answers ends when it is cancelled, and a stand-in going (a quit) ends
// its fetch in flight.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/store/SettingsStore.h"
#include "platform/Analytics.h"
#include "standins/AnalyticsStandin.h"
#include "standins/Http.h"
#include "standins/Hub.h"
#include "support/LocalHttpServer.h"

namespace {

using A = platform::Analytics;
using standins::AnalyticsStandin;
using testsupport::LocalHttpServer;

// The expected texts below are worked out from this instant, 10:00:00 UTC: a Retry-After of 120
// ends at 10:02:00, and the one-hour fallback ends at 11:00:00.
const auto kStart = std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} + std::chrono::hours{10};

struct RemoteHttp : ::testing::Test {
    // Members are initialised in the order they are declared, so these three have to stay above
    // the engine that is built from them.
    engine::Registry registry;
    engine::MemorySettingsStore store;
    engine::FixedDevice device;
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(registry, store, device);
    LocalHttpServer server;
    std::unique_ptr<AnalyticsStandin> analytics;
    // Atomic because the server's handler polls it while the test's thread sets it in TearDown.
    std::atomic<bool> postsAnswer{false};  // until then a POST to /slow is held

    void SetUp() override {
        // The zone is fixed before any time is turned into text, so the compared strings don't
        // depend on the machine's own setting; tzset makes the C library take it up.
        setenv("TZ", "UTC", 1);
        tzset();
        engine->log().setStderr(false);
        engine->clock().pin(kStart);
        const std::string deep = std::string(500, '[') + std::string(500, ']');
        server.get("/good", {200, R"({"values": {"timer": "45", "other": "x"}, "version": 3})"});
        server.get("/throttled", {429, "", {{"Retry-After", "120"}}});
        server.get("/throttled-date", {429, "", {{"Retry-After", "Fri, 14 Mar 2025 11:00:00 GMT"}}});
        // The body is well formed on purpose: only the status 500 can make this answer fail.
        server.get("/broken", {500, R"({"values": {"timer": "45"}})"});
        // The last argument holds the answer until server.release() is called.
        server.get("/slow", {200, R"({"values": {"timer": "45"}})", {}, true});
        // This handler is freed by postsAnswer and not by server.release(), so TearDown has to set
        // the flag as well.
        server.post("/slow", [this](const httplib::Request&, httplib::Response&) {
            while (!postsAnswer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        // The position in this list becomes the route, /bad/0 to /bad/9. The test that walks these
        // routes has its own bound of 10, so a body added here is only fetched once that bound
        // grows too. Entry 7 lacks its last brace, entry 8 has text after a complete object, and
        // entry 9 nests 500 arrays.
        const std::vector<std::string> bad = {"",
                                              "not json",
                                              "[]",
                                              "{}",
                                              R"({"values": []})",
                                              R"({"values": {"timer": 45}})",
                                              R"({"values": {"timer": null}})",
                                              R"({"values": {"timer": "45"})",
                                              R"({"values": {"timer": "45"}} trailing)",
                                              "{\"values\": " + deep + "}"};
        for (size_t i = 0; i < bad.size(); ++i) server.get("/bad/" + std::to_string(i), {200, bad[i]});
        server.start();
    }
    void make(const std::string& path, bool frameClock = true) {
        if (frameClock) {
            standins::Hub::of(*engine).useFrameClock(60);
            standins::Hub::of(*engine)
                .raiseEveryAnswerOnWorkers();  // the stand-ins' tests exercise their threads
        }
        analytics = std::make_unique<AnalyticsStandin>(*engine, server.url(path), nullptr);
    }
    void TearDown() override {
        postsAnswer = true;
        server.release();
        analytics.reset();
        engine.reset();
    }
    // Runs the frames after the current one up to and including last, telling the hub of each
    // before the engine runs it. If last has already been reached, nothing runs.
    void runTo(int64_t last) {
        for (int64_t f = engine->time().frameCount + 1; f <= last; ++f) {
            standins::Hub::of(*engine).beforeFrame(f);
            engine->frame(1.0f / 60, false);
        }
    }
    // Fetches in the next frame and runs to the answer; returns the state.
    std::optional<A::FetchState> fetchOnce() {
        std::optional<A::FetchState> state;
        analytics->fetch(std::chrono::seconds(0), [&](A::FetchState s) { state = s; });
        // No frame runs between the fetch and this read, so it is the frame the fetch was made in.
        // The answer is due exactly 30 frames on, half a second at 60 frames a second: fetched at
        // frame 10, it must be absent after frame 39 and there after frame 40.
        const int64_t asked = engine->time().frameCount;
        runTo(asked + 29);
        EXPECT_FALSE(state) << "answered before its frame";
        runTo(asked + 30);
        EXPECT_TRUE(state) << "not answered in its frame";
        return state;
    }
    // Not a plain read: it activates whatever was fetched last, runs 30 frames for the callback,
    // and only then looks up the value.
    std::string activeTimer() {
        bool activated = false;
        analytics->activate([&](bool ok) { activated = ok; });
        runTo(engine->time().frameCount + 30);
        EXPECT_TRUE(activated);
        return analytics->getValue("timer");
    }
};

TEST_F(RemoteHttp, AGoodAnswerIsFetchedInItsFrameAndActivated) {
    make("/good");
    EXPECT_EQ(fetchOnce(), A::FetchState::Completed);
    const A::FetchInfo info = analytics->fetchInfo();
    EXPECT_EQ(info.status, A::FetchInfo::Status::Success);
    ASSERT_TRUE(info.fetchTime);
    // Still the starting time although 30 frames have run, because the pinned clock doesn't move
    // with the frames.
    EXPECT_EQ(platform::dateTimeText(*info.fetchTime), "2025-03-14 10:00:00");
    EXPECT_EQ(analytics->getValue("timer"), "") << "nothing is active before activate";
    EXPECT_EQ(activeTimer(), "45");
    // The number under "version" sits outside "values" and doesn't spoil the answer.
    EXPECT_EQ(analytics->getValue("other"), "x");
}

TEST_F(RemoteHttp, A429IsThrottledUntilItsRetryAfterThenAskedAgain) {
    make("/throttled");
    EXPECT_EQ(fetchOnce(), A::FetchState::Failed);
    A::FetchInfo info = analytics->fetchInfo();
    EXPECT_EQ(info.status, A::FetchInfo::Status::Failure);
    EXPECT_EQ(info.reason, A::FetchInfo::Reason::Throttled);
    ASSERT_TRUE(info.throttledUntil);
    EXPECT_EQ(platform::dateTimeText(*info.throttledUntil), "2025-03-14 10:02:00");
    EXPECT_EQ(server.hits("/throttled"), 1);
    // Inside the Retry-After the server is not asked.
    EXPECT_EQ(fetchOnce(), A::FetchState::Failed);
    // The second fetch still fails in its usual frame, but the unchanged count shows that the
    // failure came without a request.
    EXPECT_EQ(server.hits("/throttled"), 1);
    // One second past the 120 of the Retry-After, so the pinned clock reads 10:02:01 and the next
    // fetch reaches the server again.
    engine->clock().advance(std::chrono::seconds(121));
    EXPECT_EQ(fetchOnce(), A::FetchState::Failed);
    EXPECT_EQ(server.hits("/throttled"), 2);
}

TEST_F(RemoteHttp, ARetryAfterThatIsNotSecondsMeansAnHour) {
    make("/throttled-date");
    fetchOnce();
    A::FetchInfo info = analytics->fetchInfo();
    ASSERT_TRUE(info.throttledUntil);
    EXPECT_EQ(platform::dateTimeText(*info.throttledUntil), "2025-03-14 11:00:00");
}

TEST_F(RemoteHttp, OtherStatusesBadBodiesAndNoServerFailWithErrorAndChangeNothing) {
    // No route is registered for /missing, so it stands for a path the server doesn't know.
    std::vector<std::string> paths = {"/broken", "/missing"};
    for (int i = 0; i < 10; ++i) paths.push_back("/bad/" + std::to_string(i));
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        analytics.reset();
        make(path);
        EXPECT_EQ(fetchOnce(), A::FetchState::Failed);
        const A::FetchInfo info = analytics->fetchInfo();
        EXPECT_EQ(info.status, A::FetchInfo::Status::Failure);
        EXPECT_EQ(info.reason, A::FetchInfo::Reason::Error);
        EXPECT_FALSE(info.fetchTime);
        EXPECT_EQ(analytics->getValue("timer"), "");
    }
}

TEST_F(RemoteHttp, AFailureAfterASuccessKeepsTheActiveValues) {
    server.get("/changing", {200, R"({"values": {"timer": "45"}})"});
    make("/changing");
    fetchOnce();
    EXPECT_EQ(activeTimer(), "45");
    // Replaces the route while the server is running. The timer is now a number and not a text,
    // which makes the whole answer a failure even though its status is 200.
    server.get("/changing", {200, R"({"values": {"timer": 50}})"});
    EXPECT_EQ(fetchOnce(), A::FetchState::Failed);
    EXPECT_EQ(activeTimer(), "45") << "activating after a failure brings back what was fetched last";
    // The failed fetch leaves the time of the earlier success in place.
    EXPECT_EQ(platform::dateTimeText(*analytics->fetchInfo().fetchTime), "2025-03-14 10:00:00");
}

TEST_F(RemoteHttp, ASlowServerTimesOutAsAnError) {
    make("/slow");
    // The limit is in real time while the answer is due by frames: fetchOnce still expects the
    // failure in the thirtieth frame and no sooner.
    analytics->setFetchTimeout(std::chrono::milliseconds(200));
    EXPECT_EQ(fetchOnce(), A::FetchState::Failed);
    EXPECT_EQ(analytics->fetchInfo().reason, A::FetchInfo::Reason::Error);
}

TEST_F(RemoteHttp, OnRealSecondsTheFetchNeverHoldsUpTheCaller) {
    make("/slow", /*frameClock*/ false);
    analytics->setDelay(standins::Duration::seconds(0));
    std::optional<A::FetchState> state;
    // The server holds its answer until released below: a fetch that waited for it would never
    // return here.
    analytics->fetch(std::chrono::seconds(0), [&](A::FetchState s) { state = s; });
    // These frames run while the server is still holding its answer, so a state set by now could
    // not have come from it.
    for (int i = 0; i < 5; ++i) engine->frame(1.0f / 60, false);
    EXPECT_FALSE(state);
    server.release();
    // Measured on the steady clock, since the engine's own clock is pinned. The limit turns a lost
    // answer into a failed check instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!state && std::chrono::steady_clock::now() < deadline) {
        engine->frame(1.0f / 60, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(state, A::FetchState::Completed);
    EXPECT_EQ(server.hits("/slow"), 1);
}

// Waits (without a time limit of its own: ctest's is the bound) until the held route was asked.
void awaitHit(const LocalHttpServer& server, const std::string& path, int hits) {
    while (server.hits(path) < hits) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(RemoteHttp, ACancelEndsRequestsInFlightAndRefusesLaterOnes) {
    standins::HttpCancel cancel;
    // Each thread writes one of these, and they are read only after both joins.
    standins::HttpAnswer get, post;
    // An hour's time limit: only the cancel can end these.
    std::thread getting(
        [&] { get = standins::httpGet(server.url("/slow"), std::chrono::hours(1), &cancel); });
    std::thread posting(
        [&] { post = standins::httpPostJson(server.url("/slow"), "{}", std::chrono::hours(1), &cancel); });
    // Hits on a path count GET and POST together, hence 2. Without this wait the cancel could come
    // before a request had begun, and the test would exercise the refusal of late requests
    // instead.
    awaitHit(server, "/slow", 2);  // both requests arrived
    cancel.cancel();
    getting.join();
    posting.join();
    for (const standins::HttpAnswer* a : {&get, &post}) {
        EXPECT_TRUE(a->cancelled);
        EXPECT_EQ(a->status, 0);
        EXPECT_EQ(a->error, "cancelled");
    }
    // Taken before the late request, so that an unchanged count proves the server never saw it.
    const int asked = server.hits("/good");
    const standins::HttpAnswer late = standins::httpGet(server.url("/good"), std::chrono::hours(1), &cancel);
    EXPECT_TRUE(late.cancelled);
    EXPECT_EQ(server.hits("/good"), asked) << "a request after the cancel never starts";
    // The same route answers once no cancel is passed, so the refusal above came from the cancel
    // and not from the server.
    EXPECT_EQ(standins::httpGet(server.url("/good"), std::chrono::hours(1)).status, 200);
}

// Quitting with a fetch in flight: the stand-in goes (its worker is joined) without waiting for
// the server, which here would hold its answer for the fetch's whole hour.
TEST_F(RemoteHttp, AStandinGoingEndsItsFetchInFlight) {
    make("/slow", /*frameClock*/ false);
    analytics->setDelay(standins::Duration::seconds(0));
    analytics->setFetchTimeout(std::chrono::hours(1));
    bool answered = false;
    analytics->fetch(std::chrono::seconds(0), [&](A::FetchState) { answered = true; });
    awaitHit(server, "/slow", 1);
    analytics.reset();
    engine->mainThread().drain();
    EXPECT_FALSE(answered);
}

}  // namespace
