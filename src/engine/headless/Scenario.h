// Scenario files: one step a line, `[at TIME] ACTION ARGS...`, parsed and checked whole before
// anything runs, so every bad line is reported (as `FILE:LINE: what is wrong`) at once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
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

enum class StepKind {
    Call,
    Set,
    Print,
    Expect,
    ExpectLog,
    ExpectNoLog,
    ExpectScene,
    Tap,
    Press,
    Release,
    Drag,
    PointerDown,
    PointerMove,
    PointerUp,
    Accel,
    Shake,
    Focus,
    Network,
    Clock,
    Screenshot,
    Quit,
    Sdk
};

struct ScenarioStep {
    int line = 0;
    int64_t frame = 1;
    StepKind kind = StepKind::Quit;
    std::string source;          // the action as written (for the trace)
    TargetPath target;           // call (without the operation), set, print, expect
    std::string name;            // call: operation; expect: comparison; tap...: object path; log text; file
    nlohmann::json value;        // set/expect value, call argument (null: none), sdk arguments
    double x = 0, y = 0, z = 0;  // pointer, drag delta, accel, shake strength, clock seconds
    int frames = 0;              // drag
    bool flag = false;           // focus gained, network on
    // Input steps reach the engine before their frame; the rest run at the start of its update pass.
    bool isInput() const;
};

struct Scenario {
    std::string file;  // as messages name it
    std::vector<ScenarioStep> steps;
    int64_t lastFrame() const;  // the frame the scenario's last step (or drag) ends in
};

// The outside services' stand-ins answer `sdk SERVICE ...` lines: check() returns what is wrong
// with the arguments (empty when fine); run() carries the line out.
struct SdkService {
    std::function<std::string(const std::vector<std::string>& args)> check;
    std::function<void(const std::vector<std::string>& args)> run;
};
using SdkServices = std::map<std::string, SdkService>;

struct ScenarioParseOptions {
    int fps = 60;
    const Registry* registry = nullptr;  // when set, type names and their first field are checked
    const SdkServices* sdk = nullptr;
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
