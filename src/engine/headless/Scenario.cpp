// Parsing scenario files: tokens, times, and each action's arguments.
#include "engine/headless/Scenario.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/InputFile.h"
#include "engine/headless/Numbers.h"
#include "engine/headless/ScenarioCheck.h"
#include "engine/scene/JsonRead.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Quotes, backslashes and everything else stay in the text, so a token is always one unbroken
// slice of its line. That makes start plus the text's size the offset just past it, which
// jsonValue and the step's source text both rely on. The quotes also let later readers tell "log"
// in quotes from the bare word.
struct Token {
    std::string text;  // as written, quotes included
    size_t start = 0;  // offset in the line
};

// Splits at spaces outside double quotes; drops a `#` comment outside quotes.
std::vector<Token> tokenize(const std::string& line) {
    std::vector<Token> out;
    bool inQuotes = false, inToken = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // A `#` ends the line even in the middle of a word: `tap a#b` leaves the tokens `tap` and
        // `a`.
        if (!inQuotes && c == '#') break;
        // The carriage return counts as space, so a file with Windows line ends leaves none stuck
        // to the last token.
        bool space = !inQuotes && (c == ' ' || c == '\t' || c == '\r');
        if (space) {
            inToken = false;
            continue;
        }
        if (!inToken) out.push_back({"", i});
        inToken = true;
        out.back().text += c;
        // Inside quotes a backslash takes the next character with it, so an escaped quote does not
        // end the quoted text. The escape itself is decoded later, by unquote or the JSON reader.
        if (c == '\\' && inQuotes && i + 1 < line.size()) {
            out.back().text += line[++i];
        } else if (c == '"') {
            // Quotes may open or close inside a token. `[1, "a b"]` becomes two tokens, `[1,` and
            // `"a b"]`: the space within the quotes does not split.
            inQuotes = !inQuotes;
        }
    }
    if (inQuotes) throw Error("a quote is not closed");
    return out;
}

// A line can be long; a message quotes the start of it.
std::string clipped(const std::string& text) {
    constexpr size_t kMax = 80;
    // A longer text keeps its first 77 bytes and gains three dots, so the result is 80 at most.
    return text.size() <= kMax ? text : text.substr(0, kMax - 3) + "...";
}

// Only a token with a quote at both ends is decoded, as a JSON string; any other comes back as
// written. So a path without spaces may be given with or without quotes. A token like `"a"b"c"`
// passes the test on its ends, but it is not one JSON string and is refused.
std::string unquote(const std::string& token) {
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
        try {
            return Json::parse(token).get<std::string>();
        } catch (const std::exception&) {
            throw Error("bad quoted text " + clipped(token) +
                        ": inside quotes write \\\" \\\\ \\n \\t or \\uXXXX");
        }
    }
    return token;
}

// A number that goes on as a 32-bit float (pixels, g): one past its range would be infinite.
double floatNumber(const std::string& token, const std::string& what) {
    // The value stays a double; only its range is checked here, so that a later narrowing to float
    // cannot overflow.
    double v = parseNumber(token, what);
    if (std::fabs(v) > std::numeric_limits<float>::max())
        throw Error(what + " is out of range, got " + token + ": at most 3.4e38 either way");
    return v;
}

// `Nf`, `Ns`, `+Nf`, `+Ns`.
int64_t parseTime(const std::string& token, int64_t previous, int fps) {
    // `previous` is the frame of the line before, or 0 when there is none. At 60 fps `0.5s` is
    // frame 30, and `+10f` after it is frame 40. Whether time runs backwards is not decided here
    // but in parseScenario.
    const std::optional<TimeWord> time = splitTimeWord(token);
    if (!time)
        throw Error("bad time \"" + clipped(token) + "\": write Nf (frame N), Ns (seconds), +Nf or +Ns");
    const bool relative = time->relative, frames = time->frames;
    const std::string& digits = time->amount;
    if (frames && !time->whole())
        throw Error("bad time \"" + clipped(token) + "\": a frame number is a whole number");
    const std::string tooLate =
        "bad time \"" + clipped(token) + "\": a scenario ends by frame " + std::to_string(kMaxScenarioFrame);
    // Both forms are checked against the limit before any cast, so no count of digits wraps.
    int64_t delta = 0;
    if (frames) {
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), delta);
        // from_chars reports a number too long for 64 bits as an error, so it gets the same
        // message as one that fits but lies past the limit.
        if (ec != std::errc() || delta > kMaxScenarioFrame) throw Error(tooLate);
    } else {
        double n = std::strtod(digits.c_str(), nullptr);
        // Seconds round up to the next whole frame: 0.51 s at 60 fps is 30.6, so frame 31. The
        // small subtraction keeps a product that floating point left a hair above a whole number
        // from being pushed one frame further.
        double f = std::ceil(n * fps - 1e-9);
        // Written as a negated `<=` so that a value that is not a number fails as well.
        if (!(f <= static_cast<double>(kMaxScenarioFrame))) throw Error(tooLate);
        delta = static_cast<int64_t>(std::max(f, 0.0));
    }
    // Compares the step with the room left after the previous frame, so a relative time keeps to
    // the same limit as an absolute one.
    if (relative && delta > kMaxScenarioFrame - previous) throw Error(tooLate);
    int64_t frame = relative ? previous + delta : delta;
    // Only an explicit `0f` is refused. `0s`, or `+0f` on the first line, also comes to 0, and the
    // last line here lifts it to frame 1.
    if (!relative && frames && frame < 1)
        throw Error("bad time \"" + clipped(token) + "\": the first frame is 1f");
    return std::max<int64_t>(frame, 1);
}

// `count` includes the token at `at`, the action word itself, and the match is exact. Once this
// returns, the caller may index that many tokens from `at`. `at` must not be past the end, since
// the subtraction is unsigned.
void want(const std::vector<Token>& t, size_t at, size_t count, const std::string& form) {
    if (t.size() - at != count) throw Error("expected `" + form + "`");
}

// The rest of the line from token `from` on (comment excluded), as one JSON value.
Json jsonValue(const std::string& line, const std::vector<Token>& t, size_t from, const std::string& what) {
    // Cuts the value out of the raw line rather than joining tokens, so the spacing within `[1,
    // 2]` survives. The caller must have checked that token `from` exists.
    size_t end = t.back().start + t.back().text.size();
    std::string text = line.substr(t[from].start, end - t[from].start);
    // Depth is checked on the raw text first, so a value nested too deep never reaches the parser.
    if (jsonTooDeepAt(text)) throw Error(what + " is " + jsonTooDeepMessage());
    try {
        return parseJson(text);
    } catch (const JsonReadError&) {
        throw Error(what + " must be a JSON value (a number, true, false, \"text\", null or [...]), got " +
                    clipped(text));
    }
}

// Reads the target that follows the action word and promises at least one segment, which parseCall
// needs before it takes the last one. Words after the target are left for the caller to check.
TargetPath fieldTarget(const std::vector<Token>& t, size_t at) {
    const std::string& action = t[at].text;
    if (t.size() <= at + 1) throw Error("expected `" + action + " TARGET.FIELD ...`");
    TargetPath target = parseTarget(t[at + 1].text);
    if (target.segments.empty())
        throw Error("\"" + t[at + 1].text + "\" names no field: write " + action + " TARGET.FIELD");
    return target;
}

step::Call parseCall(const std::vector<Token>& t, size_t at, const std::string& line) {
    step::Call c;
    c.target = fieldTarget(t, at);
    // The last segment names the operation and the rest stay as the target. The name is copied and
    // the index refused before the pop, because both are read from the segment that the pop
    // removes.
    c.op = c.target.segments.back().name;
    if (c.target.segments.back().index) throw Error("an operation takes no [index]");
    c.target.segments.pop_back();
    if (t.size() > at + 3) throw Error("expected `call TARGET.OP [ARG]`");
    // The argument is optional; without one, `c.arg` keeps its default. jsonValue would accept
    // null, lists and objects too, so the type is narrowed here.
    if (t.size() == at + 3) {
        c.arg = jsonValue(line, t, at + 2, "ARG");
        if (!c.arg.is_number() && !c.arg.is_boolean() && !c.arg.is_string())
            throw Error("ARG must be an integer, a float, true, false or a \"string\"");
    }
    return c;
}

step::Set parseSet(const std::vector<Token>& t, size_t at, const std::string& line) {
    step::Set s;
    s.target = fieldTarget(t, at);
    // Only a minimum is checked, because the value may span several tokens: `[1, 2]` is two.
    // Surplus words end up in the JSON text and fail there.
    if (t.size() < at + 3) throw Error("expected `set TARGET.FIELD VALUE`");
    s.value = jsonValue(line, t, at + 2, "VALUE");
    return s;
}

step::Print parsePrint(const std::vector<Token>& t, size_t at) {
    step::Print p;
    p.target = fieldTarget(t, at);
    // fieldTarget has already reported a missing target, so this check is left with extra words at
    // the end.
    want(t, at, 2, "print TARGET.FIELD");
    return p;
}

step::Action parseExpect(const std::vector<Token>& t, size_t at, const std::string& line) {
    // The second word picks the form: `log`, `no log`, `event` and `scene` are tried first, and
    // anything else is read as a target to compare. `no` counts only when `log` follows it. An
    // absent word becomes an empty text, which matches none of the special forms and is then
    // refused by fieldTarget.
    std::string second = t.size() > at + 1 ? t[at + 1].text : "";
    if (second == "log" || (second == "no" && t.size() > at + 2 && t[at + 2].text == "log")) {
        step::ExpectLog e;
        e.present = second == "log";
        // The index of the quoted text, one further along when `no` is present. The count below
        // starts at the word `log`, so for `expect no log "x"` it covers `log` and the text.
        size_t textAt = at + (e.present ? 2 : 3);
        want(t, textAt - 1, 2, e.present ? "expect log \"TEXT\"" : "expect no log \"TEXT\"");
        // Asks for quotes before unquote runs, since unquote would let a bare word through. A
        // token is never empty, so it has a first character.
        if (t[textAt].text.front() != '"') throw Error("the log text must be in double quotes");
        e.text = unquote(t[textAt].text);
        return e;
    }
    if (second == "event") {
        if (t.size() < at + 3) throw Error("expected `expect event {\"kind\": KIND, ...}`");
        // The event is all the rest of the line, so its JSON may contain spaces.
        step::ExpectEvent e{jsonValue(line, t, at + 2, "EVENT")};
        if (!e.event.is_object() || !e.event.contains("kind") || !e.event["kind"].is_string())
            throw Error("expect event: the event is a JSON object with a \"kind\" text, got " +
                        e.event.dump());
        return e;
    }
    if (second == "scene") {
        want(t, at, 3, "expect scene N");
        double n = parseNumber(t[at + 2].text, "N");
        // The upper bound is tested while N is still a double, because casting a value outside the
        // range of int is undefined.
        if (n < 0 || n != std::floor(n) || n > std::numeric_limits<int>::max())
            throw Error("expect scene N: N is a scene index, a whole number from 0, got " + t[at + 2].text);
        return step::ExpectScene{static_cast<int>(n)};
    }
    static const std::vector<std::string> ops = {"==", "!=", "<", "<=", ">", ">="};
    step::Expect e;
    e.target = fieldTarget(t, at);
    if (t.size() < at + 4) throw Error("expected `expect TARGET.FIELD OP VALUE`");
    e.op = t[at + 2].text;
    // The operator must be a token of its own: with `a.b>=3` there is no space to split at, so the
    // line is not read as a comparison.
    if (std::find(ops.begin(), ops.end(), e.op) == ops.end())
        throw Error("unknown comparison \"" + e.op + "\": use ==, !=, <, <=, > or >=");
    e.value = jsonValue(line, t, at + 3, "VALUE");
    return e;
}

step::Pointer parsePointer(const std::vector<Token>& t, size_t at) {
    want(t, at, 4, "pointer down|move|up|cancel X Y");
    using Phase = step::Pointer::Phase;
    static const std::map<std::string, Phase> phases = {
        {"down", Phase::Down}, {"move", Phase::Move}, {"up", Phase::Up}, {"cancel", Phase::Cancel}};
    const std::string& what = t[at + 1].text;
    auto phase = phases.find(what);
    if (phase == phases.end())
        throw Error("expected `pointer down|move|up|cancel X Y`, got \"" + what + "\"");
    // The count was fixed at four above, so both coordinates are present, for `up` and `cancel`
    // too.
    return {phase->second, floatNumber(t[at + 2].text, "X"), floatNumber(t[at + 3].text, "Y")};
}

// Returns true for the second word given, so the order of the arguments carries the meaning:
// `focus` passes lost, gained and `network` passes off, on. Swapping them would invert the step
// without any error.
bool parseWord(const std::vector<Token>& t, size_t at, const char* no, const char* yes) {
    std::string form = t[at].text + " " + no + "|" + yes;
    want(t, at, 2, form);
    if (t[at + 1].text != no && t[at + 1].text != yes)
        throw Error("expected `" + form + "`, got \"" + t[at + 1].text + "\"");
    return t[at + 1].text == yes;
}

// The one reader behind `tap`, `press` and `release`. It needs a step type that can be built in
// braces from a single text, the path.
template <class Step>
Step pathStep(const std::vector<Token>& t, size_t at) {
    want(t, at, 2, t[at].text + " PATH");
    return Step{unquote(t[at + 1].text)};
}

step::Drag parseDrag(const std::vector<Token>& t, size_t at) {
    want(t, at, 5, "drag PATH DX DY FRAMES");
    step::Drag d;
    d.path = unquote(t[at + 1].text);
    d.dx = floatNumber(t[at + 2].text, "DX");
    d.dy = floatNumber(t[at + 3].text, "DY");
    double frames = parseNumber(t[at + 4].text, "FRAMES");
    // Refuses 0, fractions and lengths past the limit before the cast to int. The count matters
    // beyond the drag itself, as Scenario::lastFrame adds it to the step's frame.
    if (frames < 1 || frames != std::floor(frames) || frames > kMaxDragFrames)
        throw Error("FRAMES must be a whole number from 1 to " + std::to_string(kMaxDragFrames) + ", got " +
                    t[at + 4].text);
    d.frames = static_cast<int>(frames);
    return d;
}

step::Accel parseAccel(const std::vector<Token>& t, size_t at) {
    want(t, at, 4, "accel X Y Z");
    return {floatNumber(t[at + 1].text, "X"), floatNumber(t[at + 2].text, "Y"),
            floatNumber(t[at + 3].text, "Z")};
}

// A block's length, as the detector reads it: at most a second.
double blockSeconds(const std::string& token) {
    // A trailing `s` is optional: `0.02s` and `0.02` mean the same. A lone `s` is kept, so
    // parseNumber gets it and can name it in the message.
    std::string text = token;
    if (text.size() > 1 && text.back() == 's') text.pop_back();
    const double seconds = parseNumber(text, "SECONDS");
    // `!(seconds > 0)` rather than `seconds <= 0`, so a value that is not a number is refused too.
    if (!(seconds > 0) || seconds > 1) throw Error("a block lasts more than 0 and at most 1 s, got " + token);
    return seconds;
}

// The words `available`, `unavailable` and `blocks` are tried before a level, so they never reach
// the number reader. In the plain level form `m.form` is left at its default.
step::Mic parseMic(const std::vector<Token>& t, size_t at) {
    using Form = step::Mic::Form;
    step::Mic m;
    if (t.size() > at + 1 && (t[at + 1].text == "unavailable" || t[at + 1].text == "available")) {
        want(t, at, 2, "mic " + t[at + 1].text);
        m.form = t[at + 1].text == "available" ? Form::Available : Form::Unavailable;
        return m;
    }
    if (t.size() > at + 1 && t[at + 1].text == "blocks") {
        if (t.size() < at + 3) throw Error("expected `mic blocks SECONDS [LEVEL...]`");
        m.form = Form::Blocks;
        m.seconds = blockSeconds(t[at + 2].text);
        // Each remaining word is the level of one block, and all share the one length: `mic blocks
        // 0.02 0.1 0.5` gives two blocks of 0.02 s. With no levels the list stays empty, which is
        // accepted.
        for (size_t i = at + 3; i < t.size(); ++i) {
            const double level = parseNumber(t[i].text, "LEVEL");
            if (level < 0 || level > 1) throw Error("LEVEL is from 0 to 1, got " + t[i].text);
            m.blocks.push_back(static_cast<float>(level));
        }
        return m;
    }
    if (t.size() < at + 2 || t.size() > at + 3)
        throw Error(
            "expected `mic LEVEL [SECONDS]`, `mic blocks SECONDS [LEVEL...]` or `mic unavailable|available`");
    m.level = floatNumber(t[at + 1].text, "LEVEL");
    if (m.level < 0 || m.level > 1) throw Error("LEVEL is from 0 to 1, got " + t[at + 1].text);
    // Without SECONDS the field keeps its default. Zero is allowed here, unlike the length of a
    // block.
    if (t.size() == at + 3) {
        std::string text = t[at + 2].text;  // `1.5` or `1.5s`, as durations are written elsewhere
        if (text.size() > 1 && text.back() == 's') text.pop_back();
        m.seconds = parseNumber(text, "SECONDS");
        if (m.seconds < 0 || m.seconds > static_cast<double>(kMaxClockStep))
            throw Error("SECONDS is from 0 to " + std::to_string(kMaxClockStep) + ", got " + t[at + 2].text);
    }
    return m;
}

step::Shake parseShake(const std::vector<Token>& t, size_t at) {
    if (t.size() > at + 2) throw Error("expected `shake [G]`");
    step::Shake s;
    // The strength is optional; a bare `shake` keeps the step's default.
    if (t.size() == at + 2) s.g = floatNumber(t[at + 1].text, "G");
    return s;
}

step::Clock parseClock(const std::vector<Token>& t, size_t at) {
    want(t, at, 2, "clock +SECONDS");
    const std::string& text = t[at + 1].text;
    // One leading `+` is dropped and is not required: `clock +5` and `clock 5` are the same. A
    // minus sign is left for the check below to refuse.
    double seconds = parseNumber(text[0] == '+' ? text.substr(1) : text, "SECONDS");
    if (seconds < 0) throw Error("the clock only moves forward");
    if (seconds > static_cast<double>(kMaxClockStep))
        throw Error("the clock moves at most " + std::to_string(kMaxClockStep) +
                    " seconds (100 years) a line, got " + text);
    return step::Clock{seconds};
}

step::Sdk parseSdk(const std::vector<Token>& t, size_t at, const SdkServices* services) {
    if (t.size() < at + 2) throw Error("expected `sdk SERVICE ...`");
    step::Sdk s;
    s.service = t[at + 1].text;
    // The blank iterator only fills the gap when there is no service table. The check right after
    // must stay ahead of the comparison with `end()`, which would otherwise go through a null
    // pointer.
    auto found = services ? services->find(s.service) : SdkServices::const_iterator{};
    if (!services || services->empty())
        throw Error("no outside service answers to `sdk " + s.service + "` yet");
    if (found == services->end()) {
        std::string names;
        for (const auto& [name, service] : *services) names += (names.empty() ? "" : ", ") + name;
        throw Error("unknown service \"" + s.service + "\": use " + names);
    }
    // As written: the service tells a "text" from a word by its quotes.
    for (size_t i = at + 2; i < t.size(); ++i) s.args.push_back(t[i].text);
    // A service may have no check of its own. One that has returns an empty text when the
    // arguments are fine, else the message to report.
    if (found->second.check)
        if (std::string bad = found->second.check(s.args); !bad.empty()) throw Error(bad);
    return s;
}

// The start options a recording carries; the app applies them before the run.
const std::vector<std::string> kStartKeys = {"scene", "device-memory-mb", "network", "seed",
                                             "fps",   "impressions-paid"};

step::Start parseStart(const std::vector<Token>& t, size_t at) {
    if (t.size() > at + 1 && t[at + 1].text == "setting") {
        want(t, at, 4, "start setting KEY VALUE");
        // The fields are key, value, setting. `start setting volume 1e3` is stored with key
        // `setting`, setting `volume` and, after the rewrite below, value `1000`.
        step::Start s{"setting", t[at + 3].text, unquote(t[at + 2].text)};
        if (s.setting.empty()) throw Error("start setting: the KEY is empty");
        double n = parseNumber(s.value, "VALUE");
        // A setting may be negative, unlike the other start options, but must fit an int.
        if (n != std::floor(n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            throw Error("start setting " + clipped(s.setting) + ": expected a whole number from " +
                        std::to_string(std::numeric_limits<int>::min()) + " to " +
                        std::to_string(std::numeric_limits<int>::max()) + ", got " + clipped(s.value));
        s.value = std::to_string(static_cast<long long>(n));  // `1e3` is 1000
        return s;
    }
    want(t, at, 3, "start KEY VALUE");
    step::Start s{t[at + 1].text, t[at + 2].text, ""};
    if (std::find(kStartKeys.begin(), kStartKeys.end(), s.key) == kStartKeys.end())
        throw Error("unknown start option \"" + clipped(s.key) +
                    "\": use scene, device-memory-mb, network, seed, fps, impressions-paid or setting");
    if (s.key == "network" || s.key == "impressions-paid") {
        if (s.value != "on" && s.value != "off") throw Error("expected `start " + s.key + " on|off`");
    } else {
        double n = parseNumber(s.value, "VALUE");
        // The bounds depend on the key. `seed` may use the full unsigned 32-bit range, up to
        // 4294967295, while the others stop at the largest int. `scene` and `seed` start at 0,
        // `fps` and `device-memory-mb` at 1. The number is only checked here; the value keeps the
        // text as written.
        if (n < 0 || n != std::floor(n) || n > std::numeric_limits<uint32_t>::max() ||
            (s.key != "seed" && n > std::numeric_limits<int>::max()) ||
            ((s.key == "fps" || s.key == "device-memory-mb") && n < 1))
            throw Error("start " + s.key + ": expected a whole number" +
                        (s.key == "scene" || s.key == "seed" ? " from 0" : " from 1") + ", got " + s.value);
    }
    return s;
}

using Parse = step::Action (*)(const std::vector<Token>& t, size_t at, const std::string& line,
                               const ScenarioParseOptions& o);

// The first word of an action and how the rest of the line is read.
const std::map<std::string, Parse> kActions = {
    {"call", [](auto& t, size_t at, auto& line, auto&) -> step::Action { return parseCall(t, at, line); }},
    {"set", [](auto& t, size_t at, auto& line, auto&) -> step::Action { return parseSet(t, at, line); }},
    {"print", [](auto& t, size_t at, auto&, auto&) -> step::Action { return parsePrint(t, at); }},
    {"expect", [](auto& t, size_t at, auto& line, auto&) { return parseExpect(t, at, line); }},
    {"tap", [](auto& t, size_t at, auto&, auto&) -> step::Action { return pathStep<step::Tap>(t, at); }},
    {"press", [](auto& t, size_t at, auto&, auto&) -> step::Action { return pathStep<step::Press>(t, at); }},
    {"release",
     [](auto& t, size_t at, auto&, auto&) -> step::Action { return pathStep<step::Release>(t, at); }},
    {"drag", [](auto& t, size_t at, auto&, auto&) -> step::Action { return parseDrag(t, at); }},
    {"pointer", [](auto& t, size_t at, auto&, auto&) -> step::Action { return parsePointer(t, at); }},
    {"accel", [](auto& t, size_t at, auto&, auto&) -> step::Action { return parseAccel(t, at); }},
    {"shake", [](auto& t, size_t at, auto&, auto&) -> step::Action { return parseShake(t, at); }},
    {"mic", [](auto& t, size_t at, auto&, auto&) -> step::Action { return parseMic(t, at); }},
    {"focus",
     [](auto& t, size_t at, auto&, auto&) -> step::Action {
         // True stands for focus gained, as parseWord returns true for its second word.
         return step::Focus{parseWord(t, at, "lost", "gained")};
     }},
    {"key",
     [](auto& t, size_t at, auto&, auto&) -> step::Action {
         want(t, at, 2, "key back");
         if (t[at + 1].text != "back") throw Error("expected `key back`, got \"" + t[at + 1].text + "\"");
         return step::BackKey{};
     }},
    {"background",
     [](auto& t, size_t at, auto&, auto&) -> step::Action {
         want(t, at, 1, "background");
         // `background` and `foreground` make the same step type and differ only in this flag.
         return step::Background{true};
     }},
    {"foreground",
     [](auto& t, size_t at, auto&, auto&) -> step::
                                              Action {
                                                  want(t, at, 1, "foreground");
                                                  return step::Background{false};
                                              }},
    {"network",
     [](auto& t, size_t at, auto&,
        auto&) -> step::Action { return step::Network{parseWord(t, at, "off", "on")}; }},
    {"clock", [](auto& t, size_t at, auto&, auto&) -> step::Action { return parseClock(t, at); }},
    {"screenshot",
     [](auto& t, size_t at, auto&, auto&) -> step::
                                              Action {
                                                  want(t, at, 2, "screenshot FILE");
                                                  return step::Screenshot{unquote(t[at + 1].text)};
                                              }},
    {"quit",
     [](auto& t, size_t at, auto&, auto&) -> step::
                                              Action {
                                                  want(t, at, 1, "quit");
                                                  return step::Quit{};
                                              }},
    {"sdk", [](auto& t, size_t at, auto&, auto& o) -> step::Action { return parseSdk(t, at, o.sdk); }},
    {"delta",
     [](auto& t, size_t at, auto&,
        auto&) -> step::
                   Action {
                       want(t, at, 2, "delta SECONDS");
                       double d = parseNumber(t[at + 1].text, "SECONDS");
                       // The negated test also refuses a value that is not a number, which `d <=
                       // 0` would let through.
                       if (!(d > 0) || d > 3600)
                           throw Error("delta SECONDS: a frame lasts more than 0 and at most 3600 s");
                       return step::Delta{d};
                   }},
    {"screen",
     [](auto& t, size_t at, auto&, auto&) -> step::
                                              Action {
                                                  want(t, at, 3, "screen WIDTH HEIGHT");
                                                  double w = floatNumber(t[at + 1].text, "WIDTH"),
                                                         h = floatNumber(t[at + 2].text, "HEIGHT");
                                                  // A size need not be a whole number: 1.5 passes. The
                                                  // negated tests refuse a value that is not a number.
                                                  if (!(w >= 1) || !(h >= 1) || w > 65536 || h > 65536)
                                                      throw Error(
                                                          "screen WIDTH HEIGHT: each from 1 to 65536 pixels");
                                                  return step::Screen{w, h};
                                              }},
    {"start", [](auto& t, size_t at, auto&, auto&) -> step::Action { return parseStart(t, at); }}};

// `at` is the index of the action word: 0 for a bare line, 2 after `at TIME`. The readers count
// from it, so both forms share them. A new action needs an entry in kActions and nothing here.
step::Action parseAction(const std::vector<Token>& t, size_t at, const std::string& line,
                         const ScenarioParseOptions& o) {
    auto parse = kActions.find(t[at].text);
    if (parse == kActions.end()) throw Error("unknown action \"" + clipped(t[at].text) + "\"");
    return parse->second(t, at, line, o);
}

}  // namespace

// The answer is a constant of the step's type, not of its values. Every type in the action variant
// must therefore define a static `input`, or this does not compile.
bool ScenarioStep::isInput() const {
    return std::visit([](const auto& a) { return std::decay_t<decltype(a)>::input; }, action);
}

// A drag counts to its end: at frame 10 over 5 frames it gives 15. The steps are in frame order,
// but a drag can outlast those after it, so the last step alone is not enough. Without steps the
// result is 0.
int64_t Scenario::lastFrame() const {
    int64_t last = 0;
    for (const ScenarioStep& s : steps) {
        const auto* drag = std::get_if<step::Drag>(&s.action);
        last = std::max(last, s.frame + (drag ? drag->frames : 0));
    }
    return last;
}

// The base class is built first, so the joined message is made while `problems` is still whole;
// only then is the list moved into the member. Each problem has its own line in the message.
ScenarioError::ScenarioError(std::vector<std::string> problems)
    : Error([&] {
          std::string s;
          for (const std::string& p : problems) s += (s.empty() ? "" : "\n") + p;
          return s;
      }()),
      problems_(std::move(problems)) {}

// Each line is split into tokens, given its frame, handed to parseAction and, if there is a
// registry, has its target checked. A bad line is noted and reading goes on, so one run reports
// every bad line. Steps come back in file order, with frames that never decrease; if any line
// failed, none come back.
Scenario parseScenario(const std::string& file, const std::string& text,
                       const ScenarioParseOptions& options) {
    Scenario out;
    out.file = file;
    std::vector<std::string> problems;
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is not part of the
    // first line's action.
    const bool bom = text.rfind("\xEF\xBB\xBF", 0) == 0;
    // The mark is three bytes long; left in place, it would become part of the first word.
    std::istringstream in(bom ? text.substr(3) : text);
    std::string line;
    // Zero means no line has set a time yet. It lets the first line use any frame from 1.
    int64_t previous = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        try {
            std::vector<Token> t = tokenize(line);
            // Blank lines and lines with only a comment make no step, but the loop still counts
            // them, so line numbers match the file.
            if (t.empty()) continue;
            ScenarioStep s;
            s.line = number;
            size_t at = 0;
            // A line without `at` shares the frame of the line before it, and is at frame 1 if it
            // is the first. After `at 10f ...` a bare `set` line is at frame 10 too.
            s.frame = std::max<int64_t>(previous, 1);
            if (t[0].text == "at") {
                // Three words at least, so that there is an action word at index 2 for the code
                // below.
                if (t.size() < 3) throw Error("expected `at TIME ACTION ...`");
                s.frame = parseTime(t[1].text, previous, options.fps);
                // An equal frame is fine: several lines may name the same one.
                if (s.frame < previous)
                    throw Error("time goes backwards: this line is at frame " + std::to_string(s.frame) +
                                ", the line before at frame " + std::to_string(previous));
                at = 2;
            }
            previous = s.frame;  // also when the action turns out bad, so later times check against it
            // In this mode other actions are skipped unread, but their times have been parsed
            // already: a later `start` line may be relative to them, and a bad time is still
            // reported.
            if (options.startLinesOnly && t[at].text != "start") continue;
            // The source is the action as written, without `at TIME` and without the comment: from
            // `at 5f tap a # go` it is `tap a`.
            s.source = line.substr(t[at].start, t.back().start + t.back().text.size() - t[at].start);
            s.action = parseAction(t, at, line, options);
            // Checked after parsing, when the step's type is known. A bare line after a later `at`
            // inherits that frame and is refused as well.
            if (std::holds_alternative<step::Start>(s.action) && s.frame != 1)
                throw Error("`start` lines are the run's start options: they belong at frame 1");
            // With no registry the step is kept without this check on its target.
            if (options.registry) checkStepTarget(s, *options.registry);
            out.steps.push_back(std::move(s));
        } catch (const Error& e) {
            problems.push_back(file + ":" + std::to_string(number) + ": " + e.what());
        } catch (const std::exception& e) {
            // Each reader above says what is wrong in its own words; this is the net under them,
            // so that no line ends the parse without its place.
            problems.push_back(file + ":" + std::to_string(number) + ": cannot read this line (" + e.what() +
                               ")");
        }
    }
    // Thrown only after the last line, so the error carries the problems of the whole file.
    if (!problems.empty()) throw ScenarioError(problems);
    return out;
}

Scenario loadScenario(const std::string& file, const ScenarioParseOptions& options) {
    // The system's own reason goes into the message: a wrong path, a folder and a missing
    // permission each want a different fix.
    std::string text;
    try {
        text = readInputFile(file, "the scenario file");
    } catch (const InputFileError& e) {
        // A file that cannot be read becomes a ScenarioError with one problem, so the caller meets
        // the same type as for a bad line. Errors from parseScenario pass through unchanged.
        throw ScenarioError({e.what()});
    }
    return parseScenario(file, text, options);
}

}  // namespace engine
