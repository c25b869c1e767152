// Scenario files: one step a line, `[at TIME] ACTION ARGS...`, parsed and checked whole before
// anything runs, so every bad line is reported (as `FILE:LINE: what is wrong`) at once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Errors.h"

namespace engine {

class Registry;

// TARGET in `Type`, `Type@PATH` or `@PATH` form, then `.name` or `.name[index]` segments.
struct TargetPath {
    struct Segment {
        std::string name;
        std::optional<int> index;
    };
    std::string type;                       // empty for `@PATH`
    std::optional<std::string> objectPath;  // `Type@PATH` and `@PATH`
    std::vector<Segment> segments;
    std::string text;  // as written
};

// Throws Error("...what is wrong...").
TargetPath parseTarget(const std::string& text);

// How far a scenario reaches: its last frame (about 530,000 years at 60 fps, and exact as a
// double), the frames of one drag, and one clock step. Beyond them a line is refused.
constexpr int64_t kMaxScenarioFrame = 1'000'000'000'000'000;
constexpr int kMaxDragFrames = 1'000'000'000;
constexpr int64_t kMaxClockStep = 3'155'760'000;

// One type per kind of line. A step holds one of them in a variant, and every place that acts on
// steps visits it with an overload per kind and no catch-all, so a new kind that some place does
// not handle fails to compile rather than doing nothing. `input` says when the line runs: input
// reaches the engine before its frame; the rest runs at the start of the frame's update pass.
namespace step {

struct Call {
    static constexpr bool input = false;
    TargetPath target;  // without the operation
    std::string op;
    nlohmann::json arg;  // null: none
};
struct Set {
    static constexpr bool input = false;
    TargetPath target;
    nlohmann::json value;
};
struct Print {
    static constexpr bool input = false;
    TargetPath target;
};
struct Expect {
    static constexpr bool input = false;
    TargetPath target;
    std::string op;  // ==, !=, <, <=, >, >=
    nlohmann::json value;
};
struct ExpectLog {
    static constexpr bool input = false;
    std::string text;
    bool present = true;  // false: `expect no log`
};
struct ExpectScene {
    static constexpr bool input = false;
    int scene = 0;
};
struct Tap {
    static constexpr bool input = true;
    std::string path;
};
struct Press {
    static constexpr bool input = true;
    std::string path;
};
struct Release {
    static constexpr bool input = true;
    std::string path;
};
struct Drag {
    static constexpr bool input = true;
    std::string path;
    double dx = 0, dy = 0;  // screen pixels, y down
    int frames = 1;
};
struct Pointer {
    static constexpr bool input = true;
    // Cancel: an Up that clicks nothing (a press the system took back)
    enum class Phase { Down, Move, Up, Cancel } phase = Phase::Down;
    double x = 0, y = 0;  // screen pixels, origin top-left
};
struct Accel {
    static constexpr bool input = true;
    double x = 0, y = 0, z = -1;  // g
};
struct Shake {
    static constexpr bool input = true;
    double g = 3;
};
struct Mic {
    static constexpr bool input = true;
    enum class Form { Level, Blocks, Unavailable, Available } form = Form::Level;
    double level = 0;     // what the microphone hears, 0 to 1 (after its high-pass)
    double seconds = -1;  // for this long; below 0: until the next `mic` line
    // `mic blocks SECONDS LEVEL...`: the blocks heard in this frame, each `seconds` long
    std::vector<float> blocks;
};
struct Focus {
    static constexpr bool input = true;
    bool gained = true;
};
// The platform's back key.
struct BackKey {
    static constexpr bool input = true;
};
// The app goes to the background (minimised, hidden, another app in front) or comes back.
struct Background {
    static constexpr bool input = true;
    bool background = true;
};
struct Network {
    static constexpr bool input = false;
    bool on = true;
};
struct Clock {
    static constexpr bool input = false;
    double seconds = 0;  // forward only; fractions count (the clock keeps nanoseconds)
};
struct Screenshot {
    static constexpr bool input = false;
    std::string file;
};
struct Quit {
    static constexpr bool input = false;
};
struct Sdk {
    static constexpr bool input = false;
    std::string service;
    std::vector<std::string> args;
};

// The lines a session recording adds (see Recording.h): a frame's real length, the screen's
// size, the start options, and the events the recorded session had in a frame.
struct Delta {
    static constexpr bool input = true;
    double seconds = 0;  // this frame's and the next frames' real length, until the next line
};
struct Screen {
    static constexpr bool input = true;
    double width = 0, height = 0;  // pixels
};
struct Start {
    static constexpr bool input = false;
    std::string key, value;  // read by the app before the run; nothing at run time
    std::string setting;     // `start setting KEY VALUE`: the stored setting KEY (key "setting")
};
struct ExpectEvent {
    static constexpr bool input = false;
    nlohmann::json event;  // the fields the trace event must have, `kind` among them
};

using Action = std::variant<Call, Set, Print, Expect, ExpectLog, ExpectScene, Tap, Press, Release, Drag,
                            Pointer, Accel, Shake, Mic, Focus, BackKey, Background, Network, Clock,
                            Screenshot, Quit, Sdk, Delta, Screen, Start, ExpectEvent>;

}  // namespace step

struct ScenarioStep {
    int line = 0;
    int64_t frame = 1;
    std::string source;  // the action as written (for the trace)
    step::Action action;
    bool isInput() const;
};

struct Scenario {
    std::string file;  // as messages name it
    std::vector<ScenarioStep> steps;
    int64_t lastFrame() const;  // the frame the scenario's last step (or drag) ends in
};

// The outside services' stand-ins answer `sdk SERVICE ...` lines: check() returns what is wrong
// with the arguments (empty when fine); run() carries the line out. The arguments are the
// tokens after SERVICE as written, quotes included.
struct SdkService {
    std::function<std::string(const std::vector<std::string>& args)> check;
    std::function<void(const std::vector<std::string>& args)> run;
};
using SdkServices = std::map<std::string, SdkService>;

struct ScenarioParseOptions {
    int fps = 60;
    const Registry* registry = nullptr;  // when set, type names and their first field are checked
    const SdkServices* sdk = nullptr;
    // Reads only the `start` lines (before the run is built), skipping every other line.
    bool startLinesOnly = false;
};

class ScenarioError : public Error {
public:
    explicit ScenarioError(std::vector<std::string> problems);
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::vector<std::string> problems_;
};

// Throws ScenarioError listing every bad line.
Scenario parseScenario(const std::string& file, const std::string& text, const ScenarioParseOptions& options);
Scenario loadScenario(const std::string& file, const ScenarioParseOptions& options);

}  // namespace engine
