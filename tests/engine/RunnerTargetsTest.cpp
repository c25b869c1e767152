// Scenario targets in process: class-wide fields, followed references, list indices, the
// built-in names, and the choice among several components of one type.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/headless/Runner.h"
#include "engine/headless/Scenario.h"
#include "engine/scene/Codecs.h"
#include "engine/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

class Holder : public Component {
public:
    static inline Ref<Holder> instance;
    Ref<GameObject> peer;
    std::vector<Ref<GameObject>> items;
    std::vector<int> values{10, 20, 30};
    int count = 0;
    void Bump(int n) { count += n; }
};

class RunnerTargets : public ::testing::Test {
protected:
    Registry registry;
    MemorySettingsStore store;
    FixedDevice device;
    Engine engine{registry, store, device};
    Assets assets{SMOULDER_TEST_DATA_DIR};
    fs::path tracePath =
        fs::temp_directory_path() / ("smoulder-targets-" + std::to_string(::getpid()) + ".jsonl");

    void SetUp() override {
        registry.add<Holder>("Holder")
            .staticField("instance", &Holder::instance)
            .field("peer", &Holder::peer)
            .field("items", &Holder::items)
            .field("values", &Holder::values)
            .field("count", &Holder::count)
            .op("Bump", &Holder::Bump);
        engine.log().setStderr(false);
        GameObject& root = engine.createObject("Root");
        GameObject& peer = engine.createObject("Peer");
        GameObject& child = engine.createObject("Child", &root);
        child.setActive(false);
        auto& h = root.addComponent<Holder>();
        h.peer = &peer;
        h.items = {&peer, &child};
        Holder::instance = &h;
        child.addComponent<Holder>();  // a second Holder, not live
    }
    void TearDown() override {
        Holder::instance = nullptr;
        fs::remove(tracePath);
    }

    // Runs the scenario; returns the exit status and what it printed on standard error.
    std::pair<int, std::string> run(const std::string& text) {
        Scenario s = parseScenario("t.scn", text, {60, &registry, nullptr});
        Trace trace(tracePath.string());
        trace.setEngine(&engine);
        ScenarioRunner runner(engine, device, assets, trace);
        std::stringstream out;
        auto* old = std::cerr.rdbuf(out.rdbuf());
        int status = runner.run(&s, {});
        std::cerr.rdbuf(old);
        return {status, out.str()};
    }
};

TEST_F(RunnerTargets, FollowsStaticsReferencesListsAndBuiltIns) {
    auto [status, out] = run(R"(
at 1f expect Holder.instance.peer.name == "Peer"
expect Holder.instance.items[1].active == false
expect Holder.instance.items[1].activeInHierarchy == false
expect Holder@Root.values[2] == 30
set Holder@Root.values[2] 31
expect Holder@Root.values == [10, 20, 31]
call Holder.instance.Bump 5
expect Holder@Root.count == 5
expect Holder.count == 5
expect Holder@Root.gameObject == "Root"
expect Holder@Root/Child.enabled == true
expect @Root/Child.path == "Root/Child"
expect @Root.childCount == 1
set @Root.rotation -100
expect @Root.rotation == 260
set Holder@Root.peer "Root/Child"
expect Holder.instance.peer.name == "Child"
set Holder@Root.count 2.5
)");
    EXPECT_EQ(status, 1);
    // Only the last line fails: a count is an integer.
    EXPECT_EQ(out, "t.scn:19: expected an integer, got 2.5\n");
}

TEST_F(RunnerTargets, UnreachableTargetsFailWithTheirLine) {
    auto [status, out] = run(R"(
at 1f expect Holder.instance.items[5].active == true
call Holder@Root.Bump
set Holder@Nowhere.count 1
expect @Root.colour == 1
call @Root.Bump 1
)");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("t.scn:2: \"Holder.instance.items[5].active\": items[5] is out of range (size 2)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("t.scn:3: operation Bump takes an int, got none"), std::string::npos) << out;
    EXPECT_NE(out.find("t.scn:4: there is no object at \"Nowhere\""), std::string::npos) << out;
    EXPECT_NE(out.find("t.scn:5: \"@Root.colour\": an object has no \"colour\""), std::string::npos) << out;
    EXPECT_NE(out.find("t.scn:6: \"@Root.Bump\": operations are called on a component\n"), std::string::npos)
        << out;
}

TEST_F(RunnerTargets, TimesResolveToFrames) {
    Scenario s = parseScenario("t.scn", "quit\nat 0.5s quit\nat +1s quit\nat +2f quit\nquit\n", {60});
    std::vector<int64_t> frames;
    for (auto& step : s.steps) frames.push_back(step.frame);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 30, 90, 92, 92}));
    EXPECT_THROW(parseScenario("t.scn", "at 2s quit\nat 1s quit\n", {60}), ScenarioError);
    // A byte-order mark and Windows line ends are not part of the lines.
    EXPECT_EQ(parseScenario("t.scn",
                            "\xEF\xBB\xBF"
                            "at 2f quit\r\nat 3f quit\r\n",
                            {60})
                  .steps.at(1)
                  .frame,
              3);
}

// Every clock line is in range on its own; the one that would carry the clock past what it
// holds fails, and the clock stays where it was instead of wrapping into the past.
TEST_F(RunnerTargets, TheClockDoesNotWrapPastItsLatestTime) {
    engine.clock().pin(WallClock::TimePoint{} + std::chrono::hours(24 * 365 * 55));
    auto [status, out] = run("clock +3155760000\nclock +3155760000\nclock +3155760000\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(
        out,
        "t.scn:3: the clock cannot move that far: it would pass the latest time it can hold (year 2262)\n");
    EXPECT_EQ(engine.clock().now(), WallClock::TimePoint{} + std::chrono::hours(24 * 365 * 55) +
                                        std::chrono::seconds(2 * 3155760000LL));
}

// Parts of a second move the clock by exactly that much: none is rounded away or up.
TEST_F(RunnerTargets, ClockLinesKeepTheirFractions) {
    const WallClock::TimePoint start = WallClock::TimePoint{} + std::chrono::hours(24 * 365 * 55);
    engine.clock().pin(start);
    auto [status, out] = run("clock +0.3\nclock +0.35\nclock 1.5\n");
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(engine.clock().now(), start + std::chrono::milliseconds(2150));
}

// Values past a float's or an integer's range compare and convert without a wrapping cast.
TEST_F(RunnerTargets, HugeNumbersCompareAndConvertSafely) {
    auto [status, out] = run(R"(
at 1f expect Holder@Root.count < 1e300
expect Holder@Root.count > -1e300
expect Holder@Root.count < 18446744073709551615
expect Holder@Root.count != 18446744073709551615
call Holder.instance.Bump 99999999999
expect Holder@Root.count == 1e300
)");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out,
              "t.scn:6: operation Bump takes an int, got 99999999999\n"
              "t.scn:7: expected Holder@Root.count == 1e+300, got 0\n");
}

}  // namespace
