// Parsing scenario files: tokens, times, and each action's arguments.
#include "engine/headless/Scenario.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/headless/ScenarioCheck.h"

namespace engine {

namespace {

using Json = nlohmann::json;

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
        if (!inQuotes && c == '#') break;
        bool space = !inQuotes && (c == ' ' || c == '\t' || c == '\r');
        if (space) {
            inToken = false;
            continue;
        }
        if (!inToken) out.push_back({"", i});
        inToken = true;
        out.back().text += c;
        if (c == '\\' && inQuotes && i + 1 < line.size()) {
            out.back().text += line[++i];
        } else if (c == '"') {
            inQuotes = !inQuotes;
        }
    }
    if (inQuotes) throw Error("a quote is not closed");
    return out;
}

std::string unquote(const std::string& token) {
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
        try {
            return Json::parse(token).get<std::string>();
        } catch (const std::exception&) {
            throw Error("bad quoted text " + token);
        }
    }
    return token;
}

double number(const std::string& token, const std::string& what) {
    char* end = nullptr;
    double v = std::strtod(token.c_str(), &end);
    if (token.empty() || *end != '\0' || !std::isfinite(v))
        throw Error(what + " must be a number, got \"" + token + "\"");
    return v;
}

int64_t secondsToFrames(double seconds, int fps) {
    return static_cast<int64_t>(std::ceil(seconds * fps - 1e-9));
}

// Digits with at most one inner decimal point: "12", "0.5".
bool isDecimal(const std::string& s) {
    if (s.empty() || s.front() == '.' || s.back() == '.') return false;
    int points = 0;
    for (char ch : s) {
        if (ch == '.')
            ++points;
        else if (ch < '0' || ch > '9')
            return false;
    }
    return points <= 1;
}

// `Nf`, `Ns`, `+Nf`, `+Ns`.
int64_t parseTime(const std::string& token, int64_t previous, int fps) {
    const bool relative = !token.empty() && token[0] == '+';
    const std::string number =
        token.size() > 1 ? token.substr(relative ? 1 : 0, token.size() - (relative ? 2 : 1)) : "";
    const char unit = token.empty() ? '\0' : token.back();
    if ((unit != 'f' && unit != 's') || !isDecimal(number))
        throw Error("bad time \"" + token + "\": write Nf (frame N), Ns (seconds), +Nf or +Ns");
    const bool frames = unit == 'f';
    if (frames && number.find('.') != std::string::npos)
        throw Error("bad time \"" + token + "\": a frame number is a whole number");
    double n = std::stod(number);
    int64_t delta = frames ? static_cast<int64_t>(n) : secondsToFrames(n, fps);
    int64_t frame = relative ? previous + delta : delta;
    if (!relative && frames && frame < 1) throw Error("bad time \"" + token + "\": the first frame is 1f");
    return std::max<int64_t>(frame, 1);
}

void want(const std::vector<Token>& t, size_t at, size_t count, const std::string& form) {
    if (t.size() - at != count) throw Error("expected `" + form + "`");
}

// The rest of the line from token `from` on (comment excluded), as one JSON value.
Json jsonValue(const std::string& line, const std::vector<Token>& t, size_t from, const std::string& what) {
    size_t end = t.back().start + t.back().text.size();
    std::string text = line.substr(t[from].start, end - t[from].start);
    try {
        return Json::parse(text);
    } catch (const std::exception&) {
        throw Error(what + " must be a JSON value (a number, true, false, \"text\", null or [...]), got " +
                    text);
    }
}

void parseTargetAction(ScenarioStep& s, const std::vector<Token>& t, size_t at, const std::string& line) {
    const std::string& action = t[at].text;
    if (t.size() <= at + 1) throw Error("expected `" + action + " TARGET.FIELD ...`");
    s.target = parseTarget(t[at + 1].text);
    if (s.target.segments.empty())
        throw Error("\"" + t[at + 1].text + "\" names no field: write " + action + " TARGET.FIELD");
    if (s.kind == StepKind::Call) {
        s.name = s.target.segments.back().name;
        if (s.target.segments.back().index) throw Error("an operation takes no [index]");
        s.target.segments.pop_back();
        if (t.size() > at + 3) throw Error("expected `call TARGET.OP [ARG]`");
        if (t.size() == at + 3) {
            s.value = jsonValue(line, t, at + 2, "ARG");
            if (!s.value.is_number() && !s.value.is_boolean() && !s.value.is_string())
                throw Error("ARG must be an integer, a float, true, false or a \"string\"");
        }
    } else if (s.kind == StepKind::Set) {
        if (t.size() < at + 3) throw Error("expected `set TARGET.FIELD VALUE`");
        s.value = jsonValue(line, t, at + 2, "VALUE");
    } else if (s.kind == StepKind::Print) {
        want(t, at, 2, "print TARGET.FIELD");
    } else {
        static const std::vector<std::string> ops = {"==", "!=", "<", "<=", ">", ">="};
        if (t.size() < at + 4) throw Error("expected `expect TARGET.FIELD OP VALUE`");
        s.name = t[at + 2].text;
        if (std::find(ops.begin(), ops.end(), s.name) == ops.end())
            throw Error("unknown comparison \"" + s.name + "\": use ==, !=, <, <=, > or >=");
        s.value = jsonValue(line, t, at + 3, "VALUE");
    }
}

void parseExpect(ScenarioStep& s, const std::vector<Token>& t, size_t at, const std::string& line) {
    std::string second = t.size() > at + 1 ? t[at + 1].text : "";
    if (second == "log" || (second == "no" && t.size() > at + 2 && t[at + 2].text == "log")) {
        s.kind = second == "log" ? StepKind::ExpectLog : StepKind::ExpectNoLog;
        size_t textAt = at + (second == "log" ? 2 : 3);
        want(t, textAt - 1, 2, second == "log" ? "expect log \"TEXT\"" : "expect no log \"TEXT\"");
        if (t[textAt].text.front() != '"') throw Error("the log text must be in double quotes");
        s.name = unquote(t[textAt].text);
    } else if (second == "scene") {
        s.kind = StepKind::ExpectScene;
        want(t, at, 3, "expect scene N");
        s.x = number(t[at + 2].text, "N");
        if (s.x < 0 || s.x != std::floor(s.x))
            throw Error("expect scene N: N is a scene index, a whole number from 0, got " + t[at + 2].text);
    } else {
        s.kind = StepKind::Expect;
        parseTargetAction(s, t, at, line);
    }
}

const std::map<std::string, StepKind> kActions = {
    {"call", StepKind::Call},       {"set", StepKind::Set},     {"print", StepKind::Print},
    {"expect", StepKind::Expect},   {"tap", StepKind::Tap},     {"press", StepKind::Press},
    {"release", StepKind::Release}, {"drag", StepKind::Drag},   {"pointer", StepKind::PointerDown},
    {"accel", StepKind::Accel},     {"shake", StepKind::Shake}, {"focus", StepKind::Focus},
    {"network", StepKind::Network}, {"clock", StepKind::Clock}, {"screenshot", StepKind::Screenshot},
    {"quit", StepKind::Quit},       {"sdk", StepKind::Sdk}};

void parsePointer(ScenarioStep& s, const std::vector<Token>& t, size_t at) {
    want(t, at, 4, "pointer down|move|up X Y");
    const std::string& what = t[at + 1].text;
    if (what == "down")
        s.kind = StepKind::PointerDown;
    else if (what == "move")
        s.kind = StepKind::PointerMove;
    else if (what == "up")
        s.kind = StepKind::PointerUp;
    else
        throw Error("expected `pointer down|move|up X Y`, got \"" + what + "\"");
    s.x = number(t[at + 2].text, "X");
    s.y = number(t[at + 3].text, "Y");
}

void parseWord(ScenarioStep& s, const std::vector<Token>& t, size_t at, const char* no, const char* yes) {
    std::string form = t[at].text + " " + no + "|" + yes;
    want(t, at, 2, form);
    if (t[at + 1].text != no && t[at + 1].text != yes)
        throw Error("expected `" + form + "`, got \"" + t[at + 1].text + "\"");
    s.flag = t[at + 1].text == yes;
}

void parseSdk(ScenarioStep& s, const std::vector<Token>& t, size_t at, const SdkServices* services) {
    if (t.size() < at + 2) throw Error("expected `sdk SERVICE ...`");
    std::string service = t[at + 1].text;
    auto found = services ? services->find(service) : SdkServices::const_iterator{};
    if (!services || found == services->end())
        throw Error("no outside service answers to `sdk " + service + "` yet");
    std::vector<std::string> args;
    for (size_t i = at + 2; i < t.size(); ++i) args.push_back(unquote(t[i].text));
    if (found->second.check)
        if (std::string bad = found->second.check(args); !bad.empty()) throw Error(bad);
    s.name = service;
    s.value = args;
}

void parseAction(ScenarioStep& s, const std::vector<Token>& t, size_t at, const std::string& line,
                 const ScenarioParseOptions& o) {
    auto kind = kActions.find(t[at].text);
    if (kind == kActions.end()) throw Error("unknown action \"" + t[at].text + "\"");
    s.kind = kind->second;
    switch (s.kind) {
        case StepKind::Call:
        case StepKind::Set:
        case StepKind::Print:
            parseTargetAction(s, t, at, line);
            break;
        case StepKind::Expect:
            parseExpect(s, t, at, line);
            break;
        case StepKind::Tap:
        case StepKind::Press:
        case StepKind::Release:
            want(t, at, 2, t[at].text + " PATH");
            s.name = unquote(t[at + 1].text);
            break;
        case StepKind::Drag:
            want(t, at, 5, "drag PATH DX DY FRAMES");
            s.name = unquote(t[at + 1].text);
            s.x = number(t[at + 2].text, "DX");
            s.y = number(t[at + 3].text, "DY");
            s.frames = static_cast<int>(number(t[at + 4].text, "FRAMES"));
            if (s.frames < 1 || s.frames != number(t[at + 4].text, "FRAMES"))
                throw Error("FRAMES must be a whole number of at least 1");
            break;
        case StepKind::PointerDown:
            parsePointer(s, t, at);
            break;
        case StepKind::Accel:
            want(t, at, 4, "accel X Y Z");
            s.x = number(t[at + 1].text, "X");
            s.y = number(t[at + 2].text, "Y");
            s.z = number(t[at + 3].text, "Z");
            break;
        case StepKind::Shake:
            if (t.size() > at + 2) throw Error("expected `shake [G]`");
            s.x = t.size() == at + 2 ? number(t[at + 1].text, "G") : 3.0;
            break;
        case StepKind::Focus:
            parseWord(s, t, at, "lost", "gained");
            break;
        case StepKind::Network:
            parseWord(s, t, at, "off", "on");
            break;
        case StepKind::Clock:
            want(t, at, 2, "clock +SECONDS");
            s.x = number(t[at + 1].text[0] == '+' ? t[at + 1].text.substr(1) : t[at + 1].text, "SECONDS");
            if (s.x < 0) throw Error("the clock only moves forward");
            break;
        case StepKind::Screenshot:
            want(t, at, 2, "screenshot FILE");
            s.name = unquote(t[at + 1].text);
            break;
        case StepKind::Quit:
            want(t, at, 1, "quit");
            break;
        case StepKind::Sdk:
            parseSdk(s, t, at, o.sdk);
            break;
        default:
            break;
    }
}

}  // namespace

bool ScenarioStep::isInput() const {
    switch (kind) {
        case StepKind::Tap:
        case StepKind::Press:
        case StepKind::Release:
        case StepKind::Drag:
        case StepKind::PointerDown:
        case StepKind::PointerMove:
        case StepKind::PointerUp:
        case StepKind::Accel:
        case StepKind::Shake:
        case StepKind::Focus:
            return true;
        default:
            return false;
    }
}

int64_t Scenario::lastFrame() const {
    int64_t last = 0;
    for (const ScenarioStep& s : steps)
        last = std::max(last, s.frame + (s.kind == StepKind::Drag ? s.frames : 0));
    return last;
}

ScenarioError::ScenarioError(std::vector<std::string> problems)
    : Error([&] {
          std::string s;
          for (const std::string& p : problems) s += (s.empty() ? "" : "\n") + p;
          return s;
      }()),
      problems_(std::move(problems)) {}

Scenario parseScenario(const std::string& file, const std::string& text,
                       const ScenarioParseOptions& options) {
    Scenario out;
    out.file = file;
    std::vector<std::string> problems;
    std::istringstream in(text);
    std::string line;
    int64_t previous = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        try {
            std::vector<Token> t = tokenize(line);
            if (t.empty()) continue;
            ScenarioStep s;
            s.line = number;
            size_t at = 0;
            s.frame = std::max<int64_t>(previous, 1);
            if (t[0].text == "at") {
                if (t.size() < 3) throw Error("expected `at TIME ACTION ...`");
                s.frame = parseTime(t[1].text, previous, options.fps);
                if (s.frame < previous)
                    throw Error("time goes backwards: this line is at frame " + std::to_string(s.frame) +
                                ", the line before at frame " + std::to_string(previous));
                at = 2;
            }
            previous = s.frame;  // also when the action turns out bad, so later times check against it
            s.source = line.substr(t[at].start, t.back().start + t.back().text.size() - t[at].start);
            parseAction(s, t, at, line, options);
            if (options.registry) checkStepTarget(s, *options.registry);
            out.steps.push_back(std::move(s));
        } catch (const Error& e) {
            problems.push_back(file + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    if (!problems.empty()) throw ScenarioError(problems);
    return out;
}

Scenario loadScenario(const std::string& file, const ScenarioParseOptions& options) {
    // The system's own reason goes into the message: a wrong path, a folder and a missing
    // permission each want a different fix.
    auto unreadable = [&file](int why) {
        return ScenarioError({file + ": cannot read the scenario file (" + std::strerror(why) + ")"});
    };
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) throw unreadable(EISDIR);  // opens, but reads nothing
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw unreadable(errno ? errno : EIO);
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw unreadable(errno ? errno : EIO);
    return parseScenario(file, ss.str(), options);
}

}  // namespace engine
