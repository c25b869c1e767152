// The stand-in machinery: frame-exact, ordered delivery of answers raised on several worker
// threads; the generic `sdk` steering lines and their errors; a service's own lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/headless/Runner.h"
#include "engine/headless/Scenario.h"
#include "engine/scene/Registry.h"
#include "engine/store/SettingsStore.h"
#include "standins/EchoStandin.h"
#include "standins/Hub.h"
#include "standins/Steering.h"
#include "support/CoreFixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using standins::Duration;
using standins::Hub;
using standinstest::EchoStandin;
using standinstest::Heard;

// Runs the calls a test lines up for a frame from inside that frame's update.
class Caller : public Component {
public:
    // Keyed by frame number; the calls of one frame run in the order they were added.
    std::map<int64_t, std::vector<std::function<void()>>> at;
    // Left null, nothing is written down.
    std::vector<std::string>* journal = nullptr;
    void update() override {
        int64_t f = engine().time().frameCount;
        // Written before the frame's calls, so whatever they add to the journal follows their own
        // "update" entry.
        if (journal) journal->push_back("update " + std::to_string(f));
        if (auto it = at.find(f); it != at.end())
            for (auto& fn : it->second) fn();
    }
};

// A component a scenario drives: `call Pinger.Ping "id"`; it pings at creation when asked.
class Pinger : public Component {
public:
    // Static, so that a test can set both before the scene has created the component; TearDown
    // resets them, or they would leak into the next test.
    static inline EchoStandin* echo = nullptr;
    static inline bool pingOnCreate = false;
    std::vector<std::string> raised;
    void awake() override {
        if (pingOnCreate) Ping("boot");
    }
    void Ping(const std::string& id) {
        try {
            echo->ping(id);
        } catch (const standins::RaisedError& e) {
            // A steered `raise` comes out of the call itself and not as a later answer; catching
            // it here lets the scenario go on and the test see which ids raised.
            raised.push_back(id);
        }
    }
    void Load(const std::string& format) { echo->load(format); }
};

// Returns the events of one kind in the order they were written. The parser used here sorts keys,
// so a check of key order has to read the file itself.
std::vector<nlohmann::json> readTrace(const fs::path& path, const std::string& kind) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["kind"] == kind) out.push_back(j);
    }
    return out;
}

struct Machinery : ::testing::Test {
    Registry registry;
    MemorySettingsStore store;
    FixedDevice device;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(registry, store, device);
    fs::path tracePath =
        fs::temp_directory_path() / ("smoulder-standins-" + std::to_string(::getpid()) + ".jsonl");
    std::unique_ptr<Trace> trace = std::make_unique<Trace>(tracePath.string());
    std::vector<Heard> heard;
    std::vector<std::string> journal;

    void SetUp() override {
        engine->log().setStderr(false);
        trace->setEngine(engine.get());
        // Delays are counted in frames at 60 per second, not in real time, so 0.5 s is exactly 30
        // frames however fast the test runs.
        Hub::of(*engine).useFrameClock(60);
        Hub::of(*engine).setTrace(trace.get());
    }
    void TearDown() override {
        owned.clear();
        engine.reset();  // before the trace
        fs::remove(tracePath);
        Pinger::echo = nullptr;
        Pinger::pingOnCreate = false;
    }
    EchoStandin& echo(const std::string& name) {
        auto s = std::make_unique<EchoStandin>(*engine, name, heard);
        // The reference stays good while `owned` grows, because the vector moves the pointers and
        // not the services; clearing `owned` ends it.
        EchoStandin& out = *s;
        owned.push_back(std::move(s));
        return out;
    }
    // `last` is a frame number, not a count: after frame 2, runFrames(8) runs frames 3 to 8. The
    // hub must be told of each frame before the engine runs it, so that answers due then are
    // raised in time for that frame.
    void runFrames(int64_t last) {
        for (int64_t f = engine->time().frameCount + 1; f <= last; ++f) {
            Hub::of(*engine).beforeFrame(f);
            engine->frame(1.0f / 60, false);
        }
    }
    std::vector<std::unique_ptr<EchoStandin>> owned;
};

// Three services, each on its own worker, answer calls of many frames with mixed delays; the
// answers land in exactly F + T and, within a frame, by exact due time and then call order.
TEST_F(Machinery, AnswersFromSeveralThreadsLandInTheirFrameInOneOrder) {
    EchoStandin* services[] = {&echo("a"), &echo("b"), &echo("c")};
    auto& caller = engine->createObject("Caller").addComponent<Caller>();
    caller.journal = &journal;
    struct Expected {
        int64_t frame;
        // The due time in frames before rounding, which decides the order among answers landing in
        // the same frame.
        double exact;
        int seq;
        std::string id;
    };
    std::vector<Expected> expected;
    // Counts plans, not calls. It matches the call order because the plans below are made in
    // ascending frame order; a plan for an earlier frame added later would break the expected tie
    // order.
    int seq = 0;
    // Worked cases: all land in frame 20; the 0.26 s one (15.6 frames) is due earliest.
    auto plan = [&](int64_t frame, EchoStandin* s, Duration d, const std::string& id) {
        // A part of a frame rounds up: 0.26 s is 15.6 frames, so a call in frame 4 lands in frame
        // 20, while its exact due time is 19.6.
        int64_t due = frame + d.toFrames(60);
        // An answer takes at least one frame, so a delay of 0 s ties with one of 1f.
        double exact = static_cast<double>(frame) + std::max(1.0, d.exactFrames(60));
        expected.push_back({due, exact, seq++, id});
        caller.at[frame].push_back([s, d, id] {
            // The delay belongs to the service and holds until changed, so it is set right before
            // the call it is meant for, inside the frame, and not while planning.
            s->setDelay(d);
            s->ping(id);
        });
    };
    plan(2, services[0], Duration::frameCount(18), "a-18f");
    plan(2, services[2], Duration::seconds(0.3), "c-0.3s");
    plan(4, services[1], Duration::seconds(0.26), "b-0.26s");
    plan(5, services[1], Duration::seconds(0.25), "b-0.25s");
    plan(10, services[2], Duration::frameCount(10), "c-10f");
    plan(30, services[0], Duration::seconds(0), "a-0s");
    plan(30, services[1], Duration::frameCount(1), "b-1f");
    // Then many calls, so the workers race each other.
    Random random(7);
    // Adds 360 calls to the 7 above. The fixed seed makes every run plan the same ones, so a
    // failure can be repeated.
    for (int64_t frame = 40; frame < 100; ++frame)
        for (int k = 0; k < 6; ++k) {
            // The upper end of the range is exclusive, so the index is 0, 1 or 2.
            EchoStandin* s = services[random.range(0, 3)];
            Duration d = random.range(0, 2) == 0 ? Duration::frameCount(random.range(0, 12))
                                                 : Duration::seconds(random.range(0, 25) / 100.0);
            plan(frame, s, d, s->name() + std::to_string(frame) + "." + std::to_string(k));
        }
    std::stable_sort(expected.begin(), expected.end(), [](const Expected& x, const Expected& y) {
        if (x.frame != y.frame) return x.frame < y.frame;
        // Due times that differ by less than about a millionth of a frame count as equal, so that
        // rounding noise from turning seconds into frames cannot decide the order; such ties fall
        // to the call order.
        if (std::llround(x.exact * 1e6) != std::llround(y.exact * 1e6)) return x.exact < y.exact;
        return x.seq < y.seq;
    });
    // Far enough for everything: the last calls are made in frame 99 and the longest delay, 0.24 s
    // or 14.4 frames, lands them in frame 114.
    runFrames(130);

    ASSERT_EQ(heard.size(), expected.size());
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].id, expected[i].id) << "answer " << i;
        EXPECT_EQ(heard[i].frame, expected[i].frame) << heard[i].id;
        EXPECT_EQ(heard[i].op, "pong");
    }
    // Due at 19.6, it comes before the four that are due at exactly 20. Those follow in call
    // order, which makes c-10f, called in frame 10, the fifth.
    EXPECT_EQ(heard[0].id, "b-0.26s");
    EXPECT_EQ(heard[4].id, "c-10f");
    EXPECT_EQ(heard[0].frame, 20);
    EXPECT_EQ(heard[5].frame, 31);  // 0 s is one frame, like 1f; by call order
    EXPECT_EQ(heard[5].id, "a-0s");

    // Each callback's event is written just before its handler, in the frame that handles it;
    // the calls' events when they were made.
    auto events = readTrace(tracePath, "sdk");
    std::vector<nlohmann::json> pongs;
    for (auto& e : events)
        if (e["op"] == "pong") pongs.push_back(e);
    ASSERT_EQ(pongs.size(), heard.size());
    // The pongs in the trace must match the handled answers one for one, in the same order,
    // although three workers raised them.
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(pongs[i]["id"], heard[i].id);
        EXPECT_EQ(pongs[i]["frame"], heard[i].frame);
        EXPECT_EQ(pongs[i]["service"], heard[i].service);
    }
    // The earliest call was planned for frame 2, so its event opens the list.
    EXPECT_EQ(events[0]["op"], "ping");
    EXPECT_EQ(events[0]["frame"], 2);
}

// Answers are handled in the main-thread drain: after the frame's earlier steps, before the
// updates.
TEST_F(Machinery, AnswersAreHandledBeforeTheUpdates) {
    EchoStandin& e = echo("echo");
    e.setDelay(Duration::frameCount(2));
    auto& caller = engine->createObject("Caller").addComponent<Caller>();
    caller.journal = &journal;
    caller.at[1].push_back([&] { e.ping("x"); });
    // Runs inside the update of frame 3. Finding one answer already there shows that it was
    // handled earlier in that same frame.
    caller.at[3].push_back([&] { journal.push_back("heard " + std::to_string(heard.size())); });
    runFrames(3);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].frame, 3);
    EXPECT_EQ(journal, (std::vector<std::string>{"update 1", "update 2", "update 3", "heard 1"}));
}

// A stand-in destroyed with answers on their way: its worker stops, and what it already raised
// is dropped unhandled.
TEST_F(Machinery, AStandinGoneDropsItsAnswers) {
    EchoStandin& e = echo("echo");
    // Makes the answer due in frame 2, the frame in which the service is destroyed.
    e.setDelay(Duration::frameCount(1));
    auto& caller = engine->createObject("Caller").addComponent<Caller>();
    caller.at[1].push_back([&] { e.ping("late"); });
    // Due in frame 6, so the timer is still waiting when its service goes; the run to frame 8
    // passes the moment it would have fired.
    caller.at[1].push_back([&] { e.after(Duration::frameCount(5), [&] { journal.push_back("timer"); }); });
    runFrames(1);
    Hub::of(*engine).beforeFrame(2);  // raised and posted...
    owned.clear();                    // ...then the stand-in goes
    // Frame 2 is run by hand because the hub has already been told of it; runFrames would tell it
    // a second time.
    engine->frame(1.0f / 60, false);
    runFrames(8);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(journal.empty());
}

// On real seconds (a window) the worker sleeps until its earliest answer is due, while the main
// thread goes on adding answers; a later call with no delay is answered at once, not after the
// hour the earlier ones wait. The many calls also move the worker's tasks while it sleeps.
TEST(RealTimeWorker, TakesNewAnswersWhileItWaitsForAnEarlierOne) {
    Registry registry;
    MemorySettingsStore store;
    FixedDevice device;
    // No frame clock is set on the hub here, so delays are real seconds.
    Engine engine(registry, store, device);
    engine.log().setStderr(false);
    std::vector<Heard> heard;
    {
        // The inner block destroys the service while 64 answers still have an hour to wait; the
        // test can end only if the destructor does not sit them out.
        EchoStandin echo(engine, "echo", heard);
        echo.setDelay(Duration::seconds(3600));
        for (int i = 0; i < 64; ++i) {
            echo.ping("slow " + std::to_string(i));
            std::this_thread::yield();  // lets the worker go back to sleep between the calls
        }
        echo.setDelay(Duration::seconds(0));
        echo.ping("quick");
        // A limit far below the hour, so a worker that sleeps through the new answer fails the
        // test and does not hang it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (heard.empty() && std::chrono::steady_clock::now() < giveUp) {
            // No frames run in this test, so the queue that carries answers to the main thread is
            // emptied by hand. Handlers run in this call, on this thread, so `heard` needs no
            // lock.
            engine.mainThread().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Checked after the service has gone: none of the slow answers may have been delivered on its
    // way out.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, "quick");
}

// Adds what a scenario needs to the fixture above: a registered component to call, a scene that
// creates it and a catalog that knows the echo service's lines.
struct Steering : Machinery {
    coretest::CoreSceneProvider scenes;
    Assets assets{SMOULDER_TEST_DATA_DIR};
    standins::Catalog catalog;
    // Null until the scene has been built, which happens during the run and not in SetUp.
    Pinger* pinger = nullptr;

    void SetUp() override {
        Machinery::SetUp();
        registry.add<Pinger>("Pinger").op("Ping", &Pinger::Ping).op("Load", &Pinger::Load);
        catalog.add(EchoStandin::spec());
        // The name must be the one in the spec, since steering lines find their service by it.
        Pinger::echo = &echo("echo");
        scenes.scenes[0] = [this](Engine& e) { pinger = &e.createObject("P").addComponent<Pinger>(); };
        // The scene asked for here is built in the first frame, so a test can still set
        // pingOnCreate before its run.
        engine->setSceneProvider(&scenes);
        engine->loadScene(0);
    }
    // Runs the scenario; returns the exit status and what it printed.
    std::pair<int, std::string> run(const std::string& text) {
        SdkServices sdk = catalog.scenarioHook(Hub::of(*engine), 60);
        Scenario s = parseScenario("t.scn", text, {60, &registry, &sdk});
        ScenarioRunner runner(*engine, device, assets, *trace);
        runner.setSdkServices(&sdk);
        // Does for the scenario what runFrames does by hand: the hub hears of each frame before it
        // runs.
        runner.setFrameStart([this](int64_t f) { Hub::of(*engine).beforeFrame(f); });
        std::stringstream out;
        // The runner reports failed steps on standard error; they are caught here so that a test
        // can look for their text.
        auto* old = std::cerr.rdbuf(out.rdbuf());
        int status = runner.run(&s, {});
        std::cerr.rdbuf(old);
        return {status, out.str()};
    }
    // Parses without running anything and returns all the problems found, or an empty list when
    // the text is good.
    std::vector<std::string> problems(const std::string& text) {
        SdkServices sdk = catalog.scenarioHook(Hub::of(*engine), 60);
        try {
            parseScenario("t.scn", text, {60, &registry, &sdk});
        } catch (const ScenarioError& e) {
            return e.problems();
        }
        return {};
    }
};

TEST_F(Steering, NextAnswersGoInOrderThenTheDelayApplies) {
    auto [status, out] =
        run("sdk echo next ping fail busy \"try later\"\n"
            "sdk echo next ping raise\n"
            "sdk echo next ping hang\n"
            "sdk echo next ping ok after 3f\n"
            "sdk echo next ping fail\n"
            "sdk echo delay 2f\n"
            "at 2f call Pinger.Ping \"p1\"\n"
            "call Pinger.Ping \"p2\"\n"
            "call Pinger.Ping \"p3\"\n"
            "call Pinger.Ping \"p4\"\n"
            "call Pinger.Ping \"p5\"\n"
            "call Pinger.Ping \"p6\"\n"
            "at 3f sdk echo delay 0.5s\n"
            "call Pinger.Ping \"p7\"\n"
            "at 40f quit\n");
    EXPECT_EQ(status, 0) << out;
    // Seven calls give five answers: p2 raises and p3 hangs.
    ASSERT_EQ(heard.size(), 5u);
    // p1 fails after the delay; p4 answers after its own 3f; p5 fails with no code; p6 takes
    // the delay; p7 the later delay of 0.5 s.
    EXPECT_EQ(heard[0].id, "p1");
    // Called in frame 2 with the 2f delay. The queued answer names no time of its own, so the
    // service's delay applies.
    EXPECT_EQ(heard[0].frame, 4);
    EXPECT_EQ(heard[0].op, "ping_failed");
    EXPECT_EQ(heard[0].code, "busy");
    EXPECT_EQ(heard[0].message, "try later");
    EXPECT_EQ(heard[1].id, "p5");
    EXPECT_EQ(heard[1].code, "");
    EXPECT_EQ(heard[2].id, "p6");
    EXPECT_EQ(heard[2].op, "pong");
    EXPECT_EQ(heard[2].frame, 4);
    EXPECT_EQ(heard[3].id, "p4");
    // Its own 3f replaces the delay, 2 + 3 = 5, so it arrives after p5 and p6, which were called
    // later.
    EXPECT_EQ(heard[3].frame, 5);
    EXPECT_EQ(heard[4].id, "p7");
    // Called in frame 3, after the delay became 0.5 s: 3 + 30 = 33.
    EXPECT_EQ(heard[4].frame, 33);
    EXPECT_EQ(pinger->raised, (std::vector<std::string>{"p2"}));

    auto events = readTrace(tracePath, "sdk");
    std::vector<nlohmann::json> calls;
    for (auto& e : events)
        if (e["op"] == "ping") calls.push_back(e);
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[1]["id"], "p2");
    EXPECT_EQ(calls[1]["raised"], true);
    EXPECT_FALSE(calls[0].contains("raised"));
    EXPECT_FALSE(calls[2].contains("raised"));  // p3 hangs: a call, never an answer
    // Reads the first sdk line again with the parser that keeps the written key order.
    nlohmann::ordered_json first = nlohmann::ordered_json::parse([&] {
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);)
            if (line.find("\"sdk\"") != std::string::npos) return line;
        return std::string();
    }());
    std::vector<std::string> keys;
    for (auto& [k, v] : first.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"frame", "time", "kind", "service", "op", "id"}));
}

TEST_F(Steering, FrameOneLinesSteerTheCallsOfTheFirstScene) {
    Pinger::pingOnCreate = true;
    auto [status, out] =
        run("sdk echo next ping fail busy\n"
            "sdk echo delay 1f\n"
            "at 3f quit\n");
    EXPECT_EQ(status, 0) << out;
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, "boot");
    EXPECT_EQ(heard[0].op, "ping_failed");
    // The scene's component pings in frame 1 and 1f is added. The steering lines of frame 1 must
    // therefore take effect before the scene is created, or this ping would succeed.
    EXPECT_EQ(heard[0].frame, 2);
}

TEST_F(Steering, OfflineCallsFailWithNetworkAndLeaveTheQueuedAnswers) {
    auto [status, out] =
        run("sdk echo next load a fail busy \"queued\"\n"
            "sdk echo refused after 7f\n"
            "at 2f network off\n"
            "call Pinger.Load \"a\"\n"
            "call Pinger.Ping \"p\"\n"
            "call Pinger.Load \"b\"\n"
            "at 3f network on\n"
            "call Pinger.Load \"a\"\n"
            "call Pinger.Load \"b\"\n"
            "at 60f quit\n");
    EXPECT_EQ(status, 0) << out;
    ASSERT_EQ(heard.size(), 5u);
    // The first refusal takes the queued refusal's 7 frames, the second the delay (0.5 s).
    EXPECT_EQ(heard[0].op, "load_failed");
    EXPECT_EQ(heard[0].code, "network");
    EXPECT_EQ(heard[0].message, "network");
    // Called offline in frame 2: 2 + 7 = 9. The answer queued for `load a` is not used up by this
    // refusal.
    EXPECT_EQ(heard[0].frame, 9);
    EXPECT_EQ(heard[1].op, "pong");  // not every call needs the network
    EXPECT_EQ(heard[2].op, "load_failed");
    EXPECT_EQ(heard[2].code, "network");
    // 2 + 30 = 32, the same frame as the ping's answer, which comes first because it was called
    // first.
    EXPECT_EQ(heard[2].frame, 32);
    EXPECT_EQ(heard[3].op, "load_failed");
    // The queued failure was still waiting and goes to the first `load a` made with the network
    // back.
    EXPECT_EQ(heard[3].message, "queued");
    EXPECT_EQ(heard[4].op, "loaded");
}

TEST_F(Steering, OwnLinesRaiseAtOnceForTheNextFrameOrFailAtRunTime) {
    auto [status, out] =
        run("at 5f sdk echo user poke\n"
            "at 6f sdk echo user fail\n"
            "at 8f quit\n");
    // A step that throws makes the run's exit status 1, and the message names the scenario line it
    // came from.
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("t.scn:2: there is nothing on screen to act on"), std::string::npos) << out;
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].op, "poked");
    // A user action skips the service's delay: poked in frame 5, it is heard in frame 6 and not 30
    // frames later.
    EXPECT_EQ(heard[0].frame, 6);
    auto errors = readTrace(tracePath, "step_error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["line"], 2);
}

TEST_F(Steering, BadLinesAreReportedWithTheirPlace) {
    // Each pair is a bad line and a fragment of its message. The very long numbers do not fit the
    // number types, so they have to be refused by the limit and not wrap or turn into infinity.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"sdk nope delay 1s", "unknown service \"nope\": use echo"},
        {"sdk echo", "expected line of `sdk echo`"},
        {"sdk echo wobble", "unknown line of `sdk echo` \"wobble\": use delay, next, refused, user"},
        {"sdk echo refused 7f", "unknown `after T` \"7f\": use after"},
        {"sdk echo refused after", "expected T after `after` (Ns or Nf)"},
        {"sdk echo delay", "expected T (Ns or Nf)"},
        {"sdk echo delay 2x", "bad duration \"2x\""},
        {"sdk echo delay 1.5f", "a frame count is a whole number"},
        {"sdk echo delay " + std::string(400, '9') + "s", "at most 3155760000s (100 years)"},
        {"sdk echo next ping ok after 99999999999999999999f", "at most 1000000000000f"},
        {"sdk echo delay 1s 2s", "unexpected \"2s\""},
        {"sdk echo next", "expected operation of echo (ping|load)"},
        {"sdk echo next pong ok", "unknown operation of echo \"pong\": use ping, load"},
        {"sdk echo next load", "expected format of echo load (a|b)"},
        {"sdk echo next load ok", "unknown format of echo load \"ok\": use a, b"},
        {"sdk echo next load c ok", "unknown format of echo load \"c\": use a, b"},
        {"sdk echo next ping maybe", "unknown result of echo ping \"maybe\": use ok, fail, hang, raise"},
        {"sdk echo next load a fail lost", "unknown code of echo load \"lost\": use network, busy"},
        {"sdk echo next ping fail \"why\"", "a failure's MESSAGE follows its CODE"},
        {"sdk echo next ping ok after", "expected T after `after` (Ns or Nf)"},
        {"sdk echo next ping ok after soon", "bad duration \"soon\""},
        {"sdk echo next ping ok later", "unexpected \"later\""},
        {"sdk echo user", "expected a user action (poke|fail)"},
        {"sdk echo user dance", "unknown user action \"dance\": use poke, fail"},
    };
    // A good first line, so the case at index i stands on line i + 2 of the text.
    std::string text = "at 1f quit\n";
    for (auto& c : cases) text += c.first + "\n";
    std::vector<std::string> got = problems(text);
    // Equal counts mean that parsing goes on after a bad line and that no line is reported twice.
    ASSERT_EQ(got.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string place = "t.scn:" + std::to_string(i + 2) + ": ";
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with its place.
        EXPECT_EQ(got[i].rfind(place, 0), 0u) << got[i];
        EXPECT_NE(got[i].find(cases[i].second), std::string::npos) << cases[i].first << "\n  got: " << got[i];
    }
}

}  // namespace
