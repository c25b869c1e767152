// What the `sdk` scenario lines say, and the table every stand-in fills in to be steerable.
//
// A stand-in's file describes its service once, as a ServiceSpec: its name, its operations
// (with the words their argument may take, such as ad formats), and any line kinds of its own
// (`sdk primary user close interstitial`, `sdk consent status required`...). The app adds the
// specs to one Catalog; the scenario parser asks the catalog whether an `sdk` line is good
// (a bad one is `FILE:LINE` and exit 2), and at the line's time the catalog carries it out on
// the attached stand-in of that name (a failure there is a `step_error`).
//
// The generic lines every steerable service answers to:
//   sdk SERVICE delay T
//   sdk SERVICE next OP [ARG] RESULT [after T]
//   RESULT: ok | fail [CODE ["MESSAGE"]] | hang | raise
//   sdk SERVICE refused after T      (the next call the missing network refuses answers after T)
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Errors.h"

namespace engine {
struct SdkService;
using SdkServices = std::map<std::string, SdkService>;
}  // namespace engine

namespace standins {

class Hub;
class Standin;

// A delay as written, `Ns` or `Nf`: in a headless run it is rounded up to whole frames (at least
// one); in a window it is real seconds.
struct Duration {
    double amount = 0.5;
    bool frames = false;  // `Nf` rather than `Ns`

    static Duration seconds(double s) { return {s, false}; }
    static Duration frameCount(double n) { return {n, true}; }
    bool zero() const { return amount <= 0; }
    // Whole frames at `fps`, at least 1.
    int64_t toFrames(int fps) const;
    // The exact length in frames (not rounded), which orders answers that land in one frame.
    double exactFrames(int fps) const;
    double toSeconds(int fps) const;
    std::string text() const;  // as it would be written
};

// Parses `Ns` or `Nf` (a leading `+` is allowed); throws engine::Error naming the form.
Duration parseDuration(const std::string& token);

// The answer a `next` line queues (or the default: ok after the service's delay).
struct Result {
    enum class Kind { Ok, Fail, Hang, Raise };
    Kind kind = Kind::Ok;
    std::optional<std::string> code;     // `fail CODE`
    std::optional<std::string> message;  // `fail CODE "MESSAGE"`
    std::optional<Duration> after;       // `after T`

    static Result ok() { return {}; }
    static Result fail(std::string code, std::optional<std::string> message = std::nullopt) {
        Result r;
        r.kind = Kind::Fail;
        r.code = std::move(code);
        r.message = std::move(message);
        return r;
    }
    // The message of a failure: the one given, else the code name, else "".
    std::string errorMessage() const { return message ? *message : code ? *code : std::string(); }
};

// The words after `sdk SERVICE WORD` of a service's own line, one token at a time. Tokens keep
// their quotes; a "quoted" token is text, a bare one a word. Every reader throws engine::Error
// with what was expected, which the parser reports as a bad line.
class LineArgs {
public:
    LineArgs(std::vector<std::string> tokens, int fps, std::string form);

    bool done() const { return next_ >= tokens_.size(); }
    int fps() const { return fps_; }
    const std::string& form() const { return form_; }  // the line's form, for messages
    // The next token, unread; "" at the end.
    const std::string& peek() const;
    bool peekQuoted() const;
    // Reads the next token if it is the bare word `w`.
    bool accept(const std::string& w);

    std::string word(const std::vector<std::string>& allowed, const std::string& what);
    std::string anyWord(const std::string& what);  // a bare word
    std::string text(const std::string& what);     // a "quoted" text
    std::optional<std::string> optionalText();     // a "quoted" text if one is next
    Duration duration(const std::string& what);    // `Ns` / `Nf`
    int64_t integer(const std::string& what);      // 64-bit, decimal
    double real(const std::string& what);          // 64-bit float, finite
    void end();                                    // throws when tokens are left

private:
    std::vector<std::string> tokens_;
    size_t next_ = 0;
    int fps_;
    std::string form_;
};

// What a service's own line does at its time, on the stand-in the app attached under the
// service's name. Throw engine::Error for a run-time failure (no such ad on screen...).
using LineAction = std::function<void(Standin&)>;

struct LineSpec {
    std::string word;  // `user`, `paid`, `expire`, `status`...
    std::string form;  // for messages: "user close|reward|click FORMAT"
    // Reads the arguments (throwing engine::Error for a bad line) and returns the action.
    std::function<LineAction(LineArgs&)> parse;

    // A line whose action needs the concrete stand-in type S.
    template <class S>
    static LineSpec of(std::string word, std::string form,
                       std::function<std::function<void(S&)>(LineArgs&)> parse);
};

struct OpSpec {
    OpSpec() = default;
    OpSpec(std::string name_, std::vector<std::string> args_ = {})
        : name(std::move(name_)), args(std::move(args_)) {}

    std::string name;               // `init`, `load`, `show`...
    std::vector<std::string> args;  // the words its argument takes (formats); empty: no argument
    // The RESULTs a `next` line may give it.
    std::vector<Result::Kind> results = {Result::Kind::Ok, Result::Kind::Fail, Result::Kind::Hang,
                                         Result::Kind::Raise};
    std::vector<std::string> codes;          // when not empty, the only CODEs a `fail` may name
    std::optional<std::string> defaultCode;  // the CODE of a `fail` that names none
    bool messages = true;                    // whether `fail CODE "MESSAGE"` may give a message
};

struct ServiceSpec {
    std::string name;  // `primary`, `consent`...
    std::vector<OpSpec> ops;
    std::vector<LineSpec> lines;
    bool generic = true;  // answers to `delay`, `next` and `refused` (the torch does not)
};

// A parsed `sdk` line, ready to run.
struct SteerLine {
    std::string service;
    LineAction action;
};

class Catalog {
public:
    void add(ServiceSpec spec);  // a second spec of one name replaces the first
    const ServiceSpec* find(const std::string& name) const;
    const std::vector<ServiceSpec>& services() const { return services_; }

    // `tokens` are the words after `sdk` (quotes kept). Throws engine::Error for a bad line.
    SteerLine parse(const std::vector<std::string>& tokens, int fps) const;

    // The scenario parser's and runner's hook: each service's check and run. A line runs on
    // `hub`'s stand-in of that name; with none attached it fails at run time.
    engine::SdkServices scenarioHook(Hub& hub, int fps) const;

private:
    std::vector<ServiceSpec> services_;
};

// The key under which `next` answers of OP (and its argument) queue: "load banner", "init".
inline std::string opKey(const std::string& op, const std::string& arg) {
    return arg.empty() ? op : op + " " + arg;
}

template <class S>
LineSpec LineSpec::of(std::string word, std::string form,
                      std::function<std::function<void(S&)>(LineArgs&)> parse) {
    LineSpec spec;
    spec.word = std::move(word);
    spec.form = std::move(form);
    spec.parse = [parse = std::move(parse)](LineArgs& args) -> LineAction {
        std::function<void(S&)> act = parse(args);
        return [act](Standin& s) {
            S* typed = dynamic_cast<S*>(&s);
            if (!typed) throw engine::Error("the attached stand-in cannot carry out this line");
            act(*typed);
        };
    };
    return spec;
}

}  // namespace standins
