// The headless scenario runner: frames at a fixed frame time, driven by a parsed scenario,
// with expectations checked and everything written to the trace.
//
// Input lines (pointer, tap, press, release, drag, accel, shake, mic, focus) reach the engine before
// their frame, as the platform's input would. The other lines run in file order at the start
// of that frame's update pass: after the scene switch and the pending starts, ahead of the
// interface events and the updates. So `at 1f expect scene 0` sees the first scene, and a
// `set` ahead of a `tap` in the same frame is in force when the tap is handled.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/headless/Scenario.h"
#include "engine/headless/Targets.h"
#include "engine/headless/Trace.h"

namespace engine {

class HeadlessRenderer;

// What the microphone hears in one frame, as the `mic` lines say.
struct MicFrame {
    bool available = true;  // false after `mic unavailable`: it cannot be opened
    // After a `mic blocks` line the microphone hears only the blocks such lines give (`heard`:
    // this frame's, level and seconds each); before it, one block of `level` a frame.
    bool blocks = false;
    float level = 0;
    std::vector<std::pair<float, float>> heard;
};

struct RunOptions {
    int fps = 60;
    std::optional<double> seconds;           // a cap on the run, in unscaled seconds
    std::optional<int64_t> screenshotFrame;  // --screenshot-at
    std::filesystem::path screenshotFile;
};

class ScenarioRunner {
public:
    // Create it before the engine's media systems: its hook must run ahead of theirs.
    ScenarioRunner(Engine& engine, FixedDevice& device, const Assets& assets, Trace& trace);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // Screenshots are read from this backend (not owned: the app gives the same one to the
    // media systems to draw into, and keeps it alive longer than both). Without one, or when it
    // could make no renderer, a screenshot line fails.
    void setScreenshotRenderer(HeadlessRenderer* renderer) { renderer_ = renderer; }
    void setSdkServices(const SdkServices* services) { sdk_ = services; }
    // Called ahead of every frame with its number, before that frame's input (the stand-ins'
    // hub lets the answers due by then be raised).
    void setFrameStart(std::function<void(int64_t)> fn) { frameStart_ = std::move(fn); }
    // Told ahead of every frame, after its input lines, what the microphone hears in it
    // (`mic` lines; a level of 0 when none is in force).
    void setMicFeed(std::function<void(const MicFrame&)> fn) { micFeed_ = std::move(fn); }

    // The length of `frame` (the next to run): its `delta` line's, else the last one's, else 1/fps.
    double frameDelta(int64_t frame);

    // Runs the scenario (or, with none, just frames until the options say stop). Returns 0, or
    // 1 when an expectation failed or a line could not be carried out (each printed to standard
    // error as FILE:LINE: ..., so that standard output can carry the trace alone).
    int run(const Scenario* scenario, const RunOptions& options);

private:
    class Hook;
    class Perform;
    struct Drag {
        int64_t start;
        int frames;
        Vec2 origin;
        Vec2 delta;  // engine pixels, y up
    };

    int64_t endFrame(const Scenario* scenario, const RunOptions& options) const;
    void beforeFrame(int64_t frame);
    static bool isEarlySdkLine(const ScenarioStep& s);
    void runLines(int64_t frame);  // from the hook
    void afterFrame(int64_t frame);
    void watchEvents();  // a recording's `expect event` lines: collect what the replay does
    // and report the first frame (up to `through`) where it departs from them
    void compareEvents(int64_t through);
    bool departs(int64_t frame, const std::vector<const ScenarioStep*>& wanted,
                 const std::vector<Trace::Fields>& got);
    void perform(const ScenarioStep& s);  // a failure is reported, and the run goes on
    void expect(const ScenarioStep& s, const step::Expect& e);
    void expectLog(const ScenarioStep& s, const step::ExpectLog& e);
    void report(const ScenarioStep& s, bool ok, const std::string& message, const Trace::Fields& extra = {});
    void fail(const ScenarioStep& s, const std::string& message);
    Vec2 centreOf(const std::string& path);
    Vec2 fromTopLeft(double x, double y) const;

    Engine& engine_;
    FixedDevice& device_;
    Trace& trace_;
    TargetResolver targets_;
    std::unique_ptr<Hook> hook_;
    HeadlessRenderer* renderer_ = nullptr;
    const SdkServices* sdk_ = nullptr;
    std::function<void(int64_t)> frameStart_;
    std::function<void(const MicFrame&)> micFeed_;
    int fps_ = 60;
    MicFrame mic_;
    std::optional<int64_t> micUntil_;  // the first frame no longer heard
    int logSink_ = 0;

    const Scenario* scenario_ = nullptr;
    size_t nextInput_ = 0, nextLine_ = 0;
    std::vector<std::string> logLines_;
    size_t logMark_ = 0;           // log lines written before the last `expect log` line ran
    int64_t logWindowFrame_ = -1;  // frame of the last `expect log` line
    size_t logWindowStart_ = 0;    // its window, shared by the log expectations of one frame
    std::vector<Drag> drags_;
    Vec3 acceleration_{0, 0, -1};
    std::optional<int64_t> shakeUntil_;
    struct Shot {
        std::filesystem::path file;
        int line;          // 0 for --screenshot-at
        std::string text;  // the line as written, or the option
    };
    std::vector<Shot> screenshots_;
    std::optional<double> delta_;  // a `delta` line's frame length, else the steady one
    double steadyDelta_ = 1.0 / 60;
    std::set<std::string> checkedKinds_;
    std::map<int64_t, std::vector<const ScenarioStep*>> wanted_;  // by frame, not yet compared
    std::map<int64_t, std::vector<Trace::Fields>> seen_;          // the replay's events of those kinds
    bool departed_ = false;
    int observer_ = 0;
    bool quit_ = false;
    int failures_ = 0;
};

}  // namespace engine
