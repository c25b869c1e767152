// Parsing `sdk` lines against the services' tables.
#include "standins/Steering.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/headless/Numbers.h"
#include "engine/headless/Scenario.h"
#include "standins/Hub.h"
#include "standins/Standin.h"

namespace standins {

namespace {

bool isQuoted(const std::string& t) {
    return t.size() >= 2 && t.front() == '"' && t.back() == '"';
}

// Reads the token as a JSON string, so escapes are decoded as well as the quotes removed. A broken
// escape is turned into engine::Error, the one type that scenarioHook's check catches and returns
// as text.
std::string unquote(const std::string& t) {
    try {
        return nlohmann::json::parse(t).get<std::string>();
    } catch (const std::exception&) {
        throw engine::Error("bad quoted text " + t);
    }
}

std::string joined(const std::vector<std::string>& words, const char* sep = "|") {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : sep) + w;
    return out;
}

const char* kindWord(Result::Kind k) {
    switch (k) {
        case Result::Kind::Ok:
            return "ok";
        case Result::Kind::Fail:
            return "fail";
        case Result::Kind::Hang:
            return "hang";
        case Result::Kind::Raise:
            return "raise";
    }
    return "ok";
}

}  // namespace

// --- durations

int64_t Duration::toFrames(int fps) const {
    double exact = exactFrames(fps);
    // Rounding up keeps an answer from landing early, and the small slack absorbs floating-point
    // error: 1.1 s at 50 fps multiplies out to slightly more than 55, which ceil alone would make
    // 56. A zero or tiny delay still takes one frame.
    return std::max<int64_t>(1, static_cast<int64_t>(std::ceil(exact - 1e-9)));
}

double Duration::exactFrames(int fps) const {
    return frames ? amount : amount * fps;
}

double Duration::toSeconds(int fps) const {
    return frames ? amount / std::max(1, fps) : amount;
}

std::string Duration::text() const {
    std::ostringstream s;
    s << amount << (frames ? "f" : "s");
    return s.str();
}

// In microframes this is 1e18, which stays below the signed 64-bit limit of about 9.2e18 with room
// for the current frame to be added.
constexpr double kMaxDurationFrames = 1e12;

Duration parseDuration(const std::string& token) {
    // A leading `+` reads the same: a delay is always from now.
    const std::optional<engine::TimeWord> time = engine::splitTimeWord(token);
    if (!time) throw engine::Error("bad duration \"" + token + "\": write Ns (seconds) or Nf (frames)");
    const bool frames = time->frames;
    if (frames && !time->whole())
        throw engine::Error("bad duration \"" + token + "\": a frame count is a whole number");
    // Held to what the answer's due frame and its ordering key (microframes, 64-bit) can take.
    double n = std::strtod(time->amount.c_str(), nullptr);
    // Written as a negated `<=` so that NaN fails too; an amount too large for a double, which
    // strtod turns into infinity, is also refused. The message spells both limits out by hand, so
    // changing a limit means changing its text.
    if (!(n <= (frames ? kMaxDurationFrames : static_cast<double>(engine::kMaxClockStep))))
        throw engine::Error("bad duration \"" + token.substr(0, 40) + (token.size() > 40 ? "..." : "") +
                            "\": at most " + (frames ? "1000000000000f" : "3155760000s (100 years)"));
    return {n, frames};
}

// --- line arguments

LineArgs::LineArgs(std::vector<std::string> tokens, int fps, std::string form)
    : tokens_(std::move(tokens)), fps_(fps), form_(std::move(form)) {}

const std::string& LineArgs::peek() const {
    static const std::string none;
    return done() ? none : tokens_[next_];
}

bool LineArgs::peekQuoted() const {
    return !done() && isQuoted(tokens_[next_]);
}

// Compares the token with its quotes still on, so a quoted "after" is not taken for the bare word.
// A mismatch consumes nothing, which lets a caller try an optional word and move on.
bool LineArgs::accept(const std::string& w) {
    if (done() || tokens_[next_] != w) return false;
    ++next_;
    return true;
}

// The result is exactly one of `allowed`; parseNext and Catalog::parse rely on this when they look
// the word up again without a not-found case.
std::string LineArgs::word(const std::vector<std::string>& allowed, const std::string& what) {
    if (done()) throw engine::Error("expected " + what + " (" + joined(allowed) + "): `" + form_ + "`");
    const std::string& t = tokens_[next_];
    if (std::find(allowed.begin(), allowed.end(), t) == allowed.end()) {
        // "expected a banner format" reads well, "unknown a banner format" does not.
        std::string noun = what;
        for (const char* article : {"a ", "an ", "the "})
            if (noun.rfind(article, 0) == 0) noun.erase(0, std::strlen(article));
        throw engine::Error("unknown " + noun + " \"" + (isQuoted(t) ? unquote(t) : t) + "\": use " +
                            joined(allowed, ", "));
    }
    ++next_;
    return t;
}

std::string LineArgs::anyWord(const std::string& what) {
    if (done() || isQuoted(tokens_[next_]))
        throw engine::Error("expected " + what + " (a word): `" + form_ + "`");
    return tokens_[next_++];
}

std::string LineArgs::text(const std::string& what) {
    if (!peekQuoted()) throw engine::Error("expected " + what + " in double quotes: `" + form_ + "`");
    return unquote(tokens_[next_++]);
}

// A bare token stays unread for the caller: in `fail E1 after 2s` there is no message, and `after`
// is still next.
std::optional<std::string> LineArgs::optionalText() {
    if (!peekQuoted()) return std::nullopt;
    return unquote(tokens_[next_++]);
}

Duration LineArgs::duration(const std::string& what) {
    if (done()) throw engine::Error("expected " + what + " (Ns or Nf): `" + form_ + "`");
    return parseDuration(tokens_[next_++]);
}

int64_t LineArgs::integer(const std::string& what) {
    if (done()) throw engine::Error("expected " + what + " (a whole number): `" + form_ + "`");
    const std::string& t = tokens_[next_];
    // Only a minus sign is accepted and a digit must follow it, so `-`, `+5` and `1.5` are refused
    // here; strtoll on its own would accept `+5` and read `1.5` as 1.
    size_t digits = t.size() > 0 && t[0] == '-' ? 1 : 0;
    bool ok = t.size() > digits && std::all_of(t.begin() + static_cast<long>(digits), t.end(),
                                               [](char c) { return c >= '0' && c <= '9'; });
    // strtoll clamps an out-of-range value and reports it through errno, which it does not reset
    // on success, so a leftover ERANGE would reject a good number.
    errno = 0;
    long long v = ok ? std::strtoll(t.c_str(), nullptr, 10) : 0;
    if (!ok || errno == ERANGE)
        throw engine::Error(what + " must be a whole number (64-bit), got \"" + t + "\"");
    ++next_;
    return v;
}

double LineArgs::real(const std::string& what) {
    if (done()) throw engine::Error("expected " + what + " (a number): `" + form_ + "`");
    // A quoted word is no number: strtod stops at its quote.
    double v = engine::parseNumber(tokens_[next_], what);
    ++next_;
    return v;
}

void LineArgs::end() {
    if (!done())
        throw engine::Error("unexpected \"" + (isQuoted(peek()) ? unquote(peek()) : peek()) +
                            "\": expected `" + form_ + "`");
}

// --- the catalog

void Catalog::add(ServiceSpec spec) {
    for (ServiceSpec& s : services_)
        if (s.name == spec.name) {
            s = std::move(spec);
            return;
        }
    services_.push_back(std::move(spec));
}

// The pointer leads into services_, so a later add() can leave it dangling or pointing at a
// replaced spec; use it before the table changes.
const ServiceSpec* Catalog::find(const std::string& name) const {
    for (const ServiceSpec& s : services_)
        if (s.name == name) return &s;
    return nullptr;
}

namespace {

// `next OP [ARG] RESULT [after T]`.
LineAction parseNext(const ServiceSpec& spec, LineArgs& a) {
    std::vector<std::string> opNames;
    for (const OpSpec& op : spec.ops) opNames.push_back(op.name);
    if (opNames.empty()) throw engine::Error("`sdk " + spec.name + "` has no operations to steer");
    std::string name = a.word(opNames, "operation of " + spec.name);
    const OpSpec& op =
        *std::find_if(spec.ops.begin(), spec.ops.end(), [&](const OpSpec& o) { return o.name == name; });
    std::string arg;
    if (!op.args.empty()) arg = a.word(op.args, "format of " + spec.name + " " + name);
    std::vector<std::string> results;
    for (Result::Kind k : op.results) results.push_back(kindWord(k));
    std::string word = a.word(results, "result of " + spec.name + " " + opKey(name, arg));
    Result r;
    r.kind = word == "ok"     ? Result::Kind::Ok
             : word == "fail" ? Result::Kind::Fail
             : word == "hang" ? Result::Kind::Hang
                              : Result::Kind::Raise;
    if (r.kind == Result::Kind::Fail) {
        // A bare word after `fail` is the CODE unless it is `after`, so `fail after 2s` names no
        // code and falls through to the default.
        if (!a.done() && !a.peekQuoted() && a.peek() != "after") {
            if (!op.codes.empty())
                r.code = a.word(op.codes, "code of " + spec.name + " " + name);
            else
                r.code = a.anyWord("CODE");
            if (op.messages) r.message = a.optionalText();
        } else if (a.peekQuoted()) {
            throw engine::Error("a failure's MESSAGE follows its CODE: `fail CODE \"MESSAGE\"`");
        }
        // With no default either, the code stays unset and errorMessage() is empty, since a
        // message cannot be given without a code.
        if (!r.code) r.code = op.defaultCode;
    }
    if (a.accept("after")) r.after = a.duration("T after `after`");
    a.end();
    std::string key = opKey(name, arg);
    return [key, r](Standin& s) { s.queue(key, r); };
}

}  // namespace

SteerLine Catalog::parse(const std::vector<std::string>& tokens, int fps) const {
    if (tokens.empty()) throw engine::Error("expected `sdk SERVICE ...`");
    const ServiceSpec* spec = find(tokens[0]);
    if (!spec) {
        std::vector<std::string> names;
        for (const ServiceSpec& s : services_) names.push_back(s.name);
        throw engine::Error("unknown service \"" + tokens[0] + "\"" +
                            (names.empty() ? std::string(": no outside service is attached")
                                           : ": use " + joined(names, ", ")));
    }
    std::vector<std::string> words;
    // The generic words are tested first below, so a generic service's own line named `delay`,
    // `next` or `refused` would not be reached; with generic off, those names are free for its own
    // lines.
    if (spec->generic) words = {"delay", "next", "refused"};
    for (const LineSpec& l : spec->lines) words.push_back(l.word);
    std::string form = "sdk " + spec->name + " " + joined(words) + " ...";
    // This reader only settles the line word. Each branch then starts a fresh one at the third
    // token with a narrower form, so that its errors show the syntax of that line alone. Success
    // here also proves there are at least two tokens, which keeps tokens.begin() + 2 in range.
    LineArgs a(std::vector<std::string>(tokens.begin() + 1, tokens.end()), fps, form);
    std::string word = a.word(words, "line of `sdk " + spec->name + "`");
    SteerLine out{spec->name, {}};
    if (word == "delay" && spec->generic) {
        LineArgs d(std::vector<std::string>(tokens.begin() + 2, tokens.end()), fps,
                   "sdk " + spec->name + " delay T");
        Duration t = d.duration("T");
        d.end();
        out.action = [t](Standin& s) { s.setDelay(t); };
    } else if (word == "refused" && spec->generic) {
        LineArgs d(std::vector<std::string>(tokens.begin() + 2, tokens.end()), fps,
                   "sdk " + spec->name + " refused after T");
        d.word({"after"}, "`after T`");
        Duration t = d.duration("T after `after`");
        d.end();
        out.action = [t](Standin& s) { s.queueRefusal(t); };
    } else if (word == "next" && spec->generic) {
        LineArgs n(std::vector<std::string>(tokens.begin() + 2, tokens.end()), fps,
                   "sdk " + spec->name + " next OP RESULT [after T]");
        out.action = parseNext(*spec, n);
    } else {
        for (const LineSpec& l : spec->lines)
            if (l.word == word) {
                LineArgs rest(std::vector<std::string>(tokens.begin() + 2, tokens.end()), fps,
                              "sdk " + spec->name + " " + l.form);
                out.action = l.parse(rest);
                // Leftover tokens are refused here for every service's own lines, so a spec's
                // parse function does not have to check for them.
                rest.end();
                break;
            }
    }
    return out;
}

// Both lambdas keep `this`, and run also keeps a reference to hub, so the catalog and the hub must
// outlive the returned services. The set of names is fixed by this call, but each parse looks the
// spec up again by name, so a replacement added later takes effect.
engine::SdkServices Catalog::scenarioHook(Hub& hub, int fps) const {
    engine::SdkServices out;
    for (const ServiceSpec& spec : services_) {
        std::string name = spec.name;
        engine::SdkService service;
        service.check = [this, name, fps](const std::vector<std::string>& args) -> std::string {
            std::vector<std::string> tokens{name};
            tokens.insert(tokens.end(), args.begin(), args.end());
            try {
                // Parsed only for its errors: the action is dropped without being run, and an
                // empty answer means the line is good.
                parse(tokens, fps);
            } catch (const engine::Error& e) {
                return e.what();
            }
            return "";
        };
        service.run = [this, name, fps, &hub](const std::vector<std::string>& args) {
            std::vector<std::string> tokens{name};
            tokens.insert(tokens.end(), args.begin(), args.end());
            SteerLine line = parse(tokens, fps);
            Standin* s = hub.find(name);
            if (!s) throw engine::Error("no stand-in for `" + name + "` is attached to this run");
            line.action(*s);
        };
        out.emplace(name, std::move(service));
    }
    return out;
}

}  // namespace standins
