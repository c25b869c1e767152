// The frame loop of a headless run and the scenario's actions.
#include "engine/headless/Runner.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/headless/Pictures.h"
#include "engine/media/Media.h"
#include "engine/media/overlay/Overlay.h"
#include "engine/media/render/Colliders.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Ui.h"
#include "engine/scene/Codecs.h"

namespace engine {

using Json = nlohmann::json;

namespace {

bool isInteger(const Json& j) {
    return j.is_number_integer() || j.is_number_unsigned();
}

// A number as the 32-bit float a field would hold; past a float's range it is that infinity
// (a plain cast would be undefined), so 1e300 is above every float and equal to none.
float asFloat(const Json& j) {
    double d = j.get<double>();
    // The range is tested in double, before the cast. NaN fails both tests and stays NaN.
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// -1, 0 or 1 for two whole numbers, either of which may be past the other's type.
int compareIntegers(const Json& a, const Json& b) {
    // An unsigned value above LLONG_MAX would turn negative when read as long long:
    // 18446744073709551615 would then equal -1. Such a value is singled out first, and is greater
    // than whatever fits in long long.
    const bool bigA = a.is_number_unsigned() && a.get<unsigned long long>() > LLONG_MAX;
    const bool bigB = b.is_number_unsigned() && b.get<unsigned long long>() > LLONG_MAX;
    if (bigA || bigB) {
        if (bigA && bigB) {
            auto x = a.get<unsigned long long>(), y = b.get<unsigned long long>();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        return bigA ? 1 : -1;
    }
    auto x = a.get<long long>(), y = b.get<long long>();
    return x < y ? -1 : x > y ? 1 : 0;
}

// Numbers compare as 32-bit floats unless both are integers, so a field holding the float
// nearest 0.1 equals the scenario's 0.1.
bool sameValue(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        // Whole numbers skip the float rule, which would make 16777217 equal to 16777216.
        if (isInteger(a) && isInteger(b)) return compareIntegers(a, b) == 0;
        return asFloat(a) == asFloat(b);
    }
    // Walked element by element so that numbers at any depth of nested arrays get the same float
    // rule. Objects, strings and mixed pairs fall to the library's own equality below.
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// Equality works on values of any kind; the order operators take numbers only and throw otherwise,
// which perform() turns into a step error. An operator not named here is handled as ">=".
bool compare(const Json& got, const std::string& op, const Json& want) {
    if (op == "==") return sameValue(got, want);
    if (op == "!=") return !sameValue(got, want);
    if (!got.is_number() || !want.is_number())
        throw Error("\"" + op + "\" compares numbers; the value is " + describeJson(got));
    if (isInteger(got) && isInteger(want)) {
        int order = compareIntegers(got, want);
        return op == "<" ? order < 0 : op == "<=" ? order <= 0 : op == ">" ? order > 0 : order >= 0;
    }
    float a = asFloat(got), b = asFloat(want);  // NaN is in no order with anything
    return op == "<" ? a < b : op == "<=" ? a <= b : op == ">" ? a > b : a >= b;
}

}  // namespace

// Runs the scenario's non-input lines at the start of the update pass.
class ScenarioRunner::Hook : public EngineSystem {
public:
    explicit Hook(ScenarioRunner& runner) : runner_(runner) {}
    void beforeUpdate(Engine& engine) override { runner_.runLines(engine.time().frameCount); }
    bool runsWhilePaused() const override { return true; }  // a scenario closes the ad that paused it

private:
    ScenarioRunner& runner_;
};

ScenarioRunner::ScenarioRunner(Engine& engine, FixedDevice& device, const Assets& assets, Trace& trace)
    : engine_(engine),
      device_(device),
      trace_(trace),
      targets_(engine, assets),
      hook_(std::make_unique<Hook>(*this)) {
    // The engine gets a plain pointer and the log sink captures this, so the engine must outlive
    // the runner, whose destructor takes both back.
    engine_.addSystem(hook_.get());
    logSink_ =
        engine_.log().addSink([this](LogLevel, const std::string& text) { logLines_.push_back(text); });
}

ScenarioRunner::~ScenarioRunner() {
    if (observer_) trace_.removeObserver(observer_);
    engine_.removeSystem(hook_.get());
    engine_.log().removeSink(logSink_);
}

// A scenario runs to its last line, a command-line screenshot can move the end later, and
// --seconds then caps the result, even below the screenshot's frame. With none of the three the
// end is 0 and no frame runs.
int64_t ScenarioRunner::endFrame(const Scenario* scenario, const RunOptions& o) const {
    // The frame whose time reaches --seconds, held to what a scenario can reach so that no
    // number of seconds makes the cast wrap.
    auto secondsFrame = [&o] {
        // The small step down absorbs rounding: 0.07 seconds at 100 frames a second multiplies to
        // just above 7, which ceil alone would make 8.
        double f = std::ceil(*o.seconds * o.fps - 1e-9);
        // A negative or NaN frame count fails the test and gives 0.
        return f >= 0 ? static_cast<int64_t>(std::min(f, static_cast<double>(kMaxScenarioFrame))) : 0;
    };
    int64_t end = scenario ? scenario->lastFrame() : 0;
    if (!scenario && o.seconds) end = secondsFrame();
    if (o.screenshotFrame) end = std::max(end, *o.screenshotFrame);
    if (o.seconds) end = std::min(end, secondsFrame());
    return end;
}

int ScenarioRunner::run(const Scenario* scenario, const RunOptions& options) {
    scenario_ = scenario;
    fps_ = options.fps;
    // In double: the engine's clock then reads frame N as N / fps, as the scenario's times do.
    double dt = 1.0 / static_cast<double>(options.fps);
    steadyDelta_ = dt;
    int64_t end = endFrame(scenario, options);
    // The frame-1 `sdk` lines steer the calls made while the first scene starts, so they run
    // before it is created.
    for (size_t i = 0; scenario && i < scenario->steps.size() && scenario->steps[i].frame == 1; ++i)
        if (isEarlySdkLine(scenario->steps[i])) perform(scenario->steps[i]);
    watchEvents();
    int64_t ran = 0;
    for (int64_t frame = 1; frame <= end && !quit_; ++frame) {
        ran = frame;
        beforeFrame(frame);
        if (options.screenshotFrame == frame)
            screenshots_.push_back(
                {options.screenshotFile, 0,
                 "--screenshot-at " + std::to_string(frame) + " " + options.screenshotFile.string()});
        bool render = !screenshots_.empty();
        for (size_t i = nextLine_;
             scenario && i < scenario->steps.size() && scenario->steps[i].frame == frame; ++i)
            render = render || std::holds_alternative<step::Screenshot>(scenario->steps[i].action);
        engine_.frame(delta_ ? *delta_ : dt, render);
        afterFrame(frame);
    }
    compareEvents(std::numeric_limits<int64_t>::max());
    if (observer_) trace_.removeObserver(observer_);
    observer_ = 0;
    // A picture asked for on the command line that the run ended before is a failure, not
    // a silent success (--seconds shorter than it, or a `quit` line ahead of it).
    if (options.screenshotFrame && ran < *options.screenshotFrame) {
        ++failures_;
        const std::string what = "--screenshot-at " + std::to_string(*options.screenshotFrame) + " " +
                                 options.screenshotFile.string();
        const std::string message =
            "the run ended at frame " + std::to_string(ran) + ", before the frame to take";
        std::cerr << what << ": " << message << std::endl;
        trace_.write("step_error", {{"line", 0}, {"text", what}, {"message", message}});
    }
    std::cerr.flush();
    return failures_ > 0 ? 1 : 0;
}

// --- input, before the frame

Vec2 ScenarioRunner::fromTopLeft(double x, double y) const {
    // Scenario points count down from the top and the engine's count up from the bottom: on a
    // screen 1080 high, y 100 becomes 980.
    return {static_cast<float>(x), device_.screen.y - static_cast<float>(y)};
}

double ScenarioRunner::frameDelta(int64_t frame) {
    // The frame's own `delta` line runs with its input, after the frame-start hook that asks.
    for (size_t i = nextInput_;
         scenario_ && i < scenario_->steps.size() && scenario_->steps[i].frame <= frame; ++i)
        if (const auto* d = std::get_if<step::Delta>(&scenario_->steps[i].action);
            d && scenario_->steps[i].frame == frame)
            delta_ = d->seconds;
    return delta_.value_or(steadyDelta_);
}

// run() and runLines() share this test: the first performs these lines ahead of the loop, the
// second passes over them, so none is carried out twice.
bool ScenarioRunner::isEarlySdkLine(const ScenarioStep& s) {
    return s.frame == 1 && std::holds_alternative<step::Sdk>(s.action);
}

void ScenarioRunner::beforeFrame(int64_t frame) {
    if (frameStart_) frameStart_(frame);
    if (shakeUntil_ && frame >= *shakeUntil_) {
        engine_.input().setAcceleration(acceleration_);
        shakeUntil_.reset();
    }
    for (const Drag& d : drags_) {
        int64_t k = frame - d.start;
        if (k < 1 || k > d.frames) continue;
        float t = static_cast<float>(k) / static_cast<float>(d.frames);
        engine_.input().pushPointer({PointerInput::Kind::Move, d.origin + d.delta * t});
    }
    std::erase_if(drags_, [frame](const Drag& d) { return frame - d.start >= d.frames; });
    if (!scenario_) return;
    const auto& steps = scenario_->steps;
    mic_.heard.clear();  // blocks are heard in their own frame or not at all
    for (; nextInput_ < steps.size() && steps[nextInput_].frame <= frame; ++nextInput_)
        if (steps[nextInput_].frame == frame && steps[nextInput_].isInput()) perform(steps[nextInput_]);
    if (micUntil_ && frame >= *micUntil_) {
        mic_.level = 0.0f;
        micUntil_.reset();
    }
    if (micFeed_) micFeed_(mic_);
}

// Finds the screen point that path-based pointer lines aim at. It throws when there is none, which
// perform() records against the line.
Vec2 ScenarioRunner::centreOf(const std::string& path) {
    GameObject* o = engine_.find(path);
    if (!o) throw Error("there is no object at \"" + path + "\"");
    // Tested first, so an object with both a RectTransform and a collider is aimed at by its
    // rectangle.
    if (auto* rect = o->getComponent<RectTransform>()) {
        Vec2 corners[4];
        rect->screenCorners(corners);
        // The mean of the corners is the middle even of a rotated rectangle.
        return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    }
    if (o->getComponent<Collider2D>()) {
        Camera* camera = Camera::main(engine_);
        if (!camera) throw Error("\"" + path + "\" has a collider but no camera is live to see it");
        return camera->worldToScreen(o->position()).xy();
    }
    throw Error("\"" + path + "\" is neither an interface element (RectTransform) nor a collider");
}

// Carries out one line. Input kinds run before their frame, the others at the start of its
// update pass (see runLines); each kind has its overload here.
class ScenarioRunner::Perform {
public:
    Perform(ScenarioRunner& runner, const ScenarioStep& s) : r_(runner), s_(s), in_(runner.engine_.input()) {}

    // --- input
    void operator()(const step::Tap& t) {
        Vec2 at = r_.centreOf(t.path);
        in_.pushPointer({K::Down, at});
        in_.pushPointer({K::Up, at});
    }
    void operator()(const step::Press& p) { in_.pushPointer({K::Down, r_.centreOf(p.path)}); }
    void operator()(const step::Release& p) { in_.pushPointer({K::Up, r_.centreOf(p.path)}); }
    void operator()(const step::Drag& d) {
        Vec2 at = r_.centreOf(d.path);
        in_.pushPointer({K::Down, at});
        // DY counts down the screen, as pointer lines do; the engine's y is up.
        r_.drags_.push_back({s_.frame, d.frames, at, {static_cast<float>(d.dx), -static_cast<float>(d.dy)}});
    }
    void operator()(const step::Pointer& p) {
        using Phase = step::Pointer::Phase;
        K kind = p.phase == Phase::Down ? K::Down : p.phase == Phase::Move ? K::Move : K::Up;
        in_.pushPointer({kind, r_.fromTopLeft(p.x, p.y), p.phase == Phase::Cancel});
    }
    void operator()(const step::Accel& a) {
        r_.acceleration_ = {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)};
        in_.setAcceleration(r_.acceleration_);
        r_.shakeUntil_.reset();
    }
    void operator()(const step::Shake& sh) {
        float g = static_cast<float>(sh.g);
        in_.setAcceleration(r_.acceleration_ + Vec3{g, g, 0});
        r_.shakeUntil_ = s_.frame + 1;
    }
    void operator()(const step::Mic& m) {
        using Form = step::Mic::Form;
        MicFrame& mic = r_.mic_;
        if (m.form == Form::Available || m.form == Form::Unavailable) {
            mic.available = m.form == Form::Available;
            return;
        }
        if (m.form == Form::Blocks) {
            mic.blocks = true;
            for (float level : m.blocks) mic.heard.emplace_back(level, static_cast<float>(m.seconds));
            r_.micUntil_.reset();
            return;
        }
        mic.blocks = false;
        mic.level = static_cast<float>(m.level);
        r_.micUntil_.reset();
        // SECONDS worth of frames, rounded up, as `+Ns` counts them; 0 seconds is silence.
        if (m.seconds >= 0)
            r_.micUntil_ = s_.frame + static_cast<int64_t>(std::ceil(m.seconds * r_.fps_ - 1e-9));
    }
    void operator()(const step::Focus& f) { r_.engine_.setFocus(f.gained); }
    void operator()(const step::Delta& d) { r_.delta_ = d.seconds; }
    void operator()(const step::Screen& sc) {
        r_.device_.screen = {static_cast<float>(sc.width), static_cast<float>(sc.height)};
    }
    // A key, not a pointer line: the services' panels (an ad, the consent form) take it first,
    // as they do in a window.
    void operator()(const step::BackKey&) {
        Overlay* overlay = r_.engine_.slot<Overlay>();
        if (!overlay || !overlay->takeBack()) in_.pushBack();
    }
    // What a phone does when the app leaves the screen: a touch in progress is cancelled (no
    // click), then the focus callbacks; coming back is the focus callbacks alone.
    void operator()(const step::Background& b) {
        if (b.background) {
            if (in_.pointerHeld()) in_.pushPointer({K::Up, in_.pointerPosition(), true});
            r_.drags_.clear();
        }
        r_.engine_.setFocus(!b.background);
    }

    // --- the other lines
    void operator()(const step::Call& c) { r_.targets_.call(c.target, c.op, c.arg); }
    void operator()(const step::Set& st) { r_.targets_.set(st.target, st.value); }
    void operator()(const step::Print& p) {
        r_.trace_.write("print", {{"name", p.target.text}, {"value", r_.targets_.get(p.target)}});
    }
    void operator()(const step::Expect& e) { r_.expect(s_, e); }
    void operator()(const step::ExpectLog& e) { r_.expectLog(s_, e); }
    void operator()(const step::ExpectScene& e) {
        bool ok = r_.engine_.sceneIndex() == e.scene;
        r_.report(s_, ok,
                  "expected scene " + std::to_string(e.scene) + ", got scene " +
                      std::to_string(r_.engine_.sceneIndex()));
    }
    void operator()(const step::Network& n) { r_.device_.network = n.on; }
    void operator()(const step::Clock& c) {
        // Each line is at most 100 years, which the clock's nanoseconds hold; their sum may not be.
        WallClock& clock = r_.engine_.clock();
        auto step =
            std::chrono::round<WallClock::TimePoint::duration>(std::chrono::duration<double>(c.seconds));
        if (WallClock::TimePoint::max() - clock.now() < step)
            throw Error(
                "the clock cannot move that far: it would pass the latest time it can hold (year 2262)");
        clock.advance(step);
    }
    void operator()(const step::Screenshot& sh) { r_.screenshots_.push_back({sh.file, s_.line, s_.source}); }
    void operator()(const step::Quit&) { r_.quit_ = true; }
    void operator()(const step::Start&) {}        // applied before the run was built
    void operator()(const step::ExpectEvent&) {}  // compared when the run is over
    void operator()(const step::Sdk& sdk) {
        if (!r_.sdk_ || !r_.sdk_->count(sdk.service))
            throw Error("no outside service answers to `sdk " + sdk.service + "` yet");
        r_.sdk_->at(sdk.service).run(sdk.args);
    }

private:
    using K = PointerInput::Kind;
    ScenarioRunner& r_;
    const ScenarioStep& s_;
    Input& in_;
};

// The one place where a line's exceptions are caught: a bad path, target or value costs one
// failure, and the next line still runs. A step kind without an overload in Perform doesn't
// compile.
void ScenarioRunner::perform(const ScenarioStep& s) {
    try {
        std::visit(Perform(*this, s), s.action);
    } catch (const std::exception& e) {
        fail(s, e.what());
    }
}

// --- the other lines, at the start of the update pass

void ScenarioRunner::runLines(int64_t frame) {
    if (!scenario_) return;
    const auto& steps = scenario_->steps;
    // Lines of frames already gone by are passed over without running, so the cursor can't stick
    // on them.
    for (; nextLine_ < steps.size() && steps[nextLine_].frame <= frame; ++nextLine_) {
        const ScenarioStep& s = steps[nextLine_];
        // Input lines were carried out by beforeFrame(), and the early sdk lines by run().
        if (s.frame == frame && !s.isInput() && !isEarlySdkLine(s)) perform(s);
    }
}

// If the target can't be read or the values can't be ordered, the exception leaves before
// report(), so the trace gets a step_error and no expect event.
void ScenarioRunner::expect(const ScenarioStep& s, const step::Expect& e) {
    Json got = targets_.get(e.target);
    bool ok = compare(got, e.op, e.value);
    report(s, ok, "expected " + e.target.text + " " + e.op + " " + e.value.dump() + ", got " + got.dump(),
           {{"got", got}});
}

void ScenarioRunner::expectLog(const ScenarioStep& s, const step::ExpectLog& e) {
    int64_t frame = engine_.time().frameCount;
    // The first log expectation of a frame fixes where the search starts, and the others of that
    // frame share it, so their order doesn't matter. With the mark at 4 and 9 lines logged, two
    // expectations on frame 20 both search from 4; one on a later frame starts at 9.
    if (frame != logWindowFrame_) {
        logWindowStart_ = logMark_;
        logWindowFrame_ = frame;
    }
    bool found = false;
    // A match needs the whole text of a log entry, not a part of it.
    for (size_t i = logWindowStart_; i < logLines_.size() && !found; ++i) found = logLines_[i] == e.text;
    // Moved whether or not the text was found, so a failed expectation uses up its lines too.
    logMark_ = logLines_.size();
    bool wanted = e.present;
    report(s, found == wanted,
           wanted ? "expected log \"" + e.text + "\", got no such line since the previous log expectation"
                  : "expected no log \"" + e.text + "\", got that line since the previous log expectation");
}

void ScenarioRunner::report(const ScenarioStep& s, bool ok, const std::string& message,
                            const Trace::Fields& extra) {
    Trace::Fields f = {{"line", s.line}, {"ok", ok}, {"text", s.source}};
    if (!ok) f["message"] = message;
    // Added last, so a key in extra replaces one of the same name set above.
    for (auto& [key, value] : extra.items()) f[key] = value;
    trace_.write("expect", f);
    // A check that holds is traced as well, but only a failed one counts towards run()'s result
    // and goes to stderr.
    if (!ok) {
        ++failures_;
        std::cerr << scenario_->file << ":" << s.line << ": " << message << std::endl;
    }
}

// For lines that could not be carried out; an expectation that was evaluated and proved false goes
// through report().
void ScenarioRunner::fail(const ScenarioStep& s, const std::string& message) {
    ++failures_;
    trace_.write("step_error", {{"line", s.line}, {"text", s.source}, {"message", message}});
    std::cerr << scenario_->file << ":" << s.line << ": " << message << std::endl;
}

// --- a recording's checkpoints

namespace {

// The events a recording checks go by kind, and the services' events by service as well: a
// recording that checks the ad networks' calls says nothing of the analytics ones.
template <class J>
std::string textOf(const J& event, const char* key) {
    auto it = event.find(key);
    return it != event.end() && it->is_string() ? it->template get<std::string>() : std::string();
}

template <class J>
std::string checkedKind(const J& event) {
    std::string kind = textOf(event, "kind");
    return kind == "sdk" ? kind + " " + textOf(event, "service") : kind;
}

}  // namespace

void ScenarioRunner::watchEvents() {
    if (!scenario_) return;
    for (const ScenarioStep& s : scenario_->steps)
        if (const auto* e = std::get_if<step::ExpectEvent>(&s.action)) {
            checkedKinds_.insert(checkedKind(e->event));
            wanted_[s.frame].push_back(&s);
        }
    if (checkedKinds_.empty()) return;
    observer_ = trace_.addObserver([this](const Trace::Fields& line) {
        auto frame = line.find("frame");
        if (frame != line.end() && frame->is_number_integer() && frame->get<int64_t>() >= 1 &&
            checkedKinds_.count(checkedKind(line)))
            seen_[frame->get<int64_t>()].push_back(line);
    });
}

namespace {

// Whether the replay's event has every field the recording's line names, with its value.
bool matches(const Trace::Fields& got, const Json& want) {
    for (auto& [key, value] : want.items()) {
        auto it = got.find(key);
        if (it == got.end() || !sameValue(Json(*it), value)) return false;
    }
    return true;
}

std::string shown(Trace::Fields e) {
    e.erase("frame");
    e.erase("time");
    return e.dump();
}

}  // namespace

// Frame by frame, the events of the checked kinds must be those of the recording. Within a
// frame their order is not compared: a window handles a press on a service's panel between two
// frames, a replay plays it with the next frame's lines. Only the first frame where they part
// is told, as soon as that frame is over: after it the replay is another session, and every
// later frame would differ too, so nothing more is collected.
void ScenarioRunner::compareEvents(int64_t through) {
    if (checkedKinds_.empty() || departed_) return;
    while (!wanted_.empty() || !seen_.empty()) {
        // The next frame that the recording or the replay has events in.
        int64_t frame = std::numeric_limits<int64_t>::max();
        if (!wanted_.empty()) frame = wanted_.begin()->first;
        if (!seen_.empty()) frame = std::min(frame, seen_.begin()->first);
        if (frame > through) return;
        std::vector<const ScenarioStep*> want;
        if (auto it = wanted_.find(frame); it != wanted_.end())
            want = std::move(it->second), wanted_.erase(it);
        std::vector<Trace::Fields> got;
        if (auto it = seen_.find(frame); it != seen_.end()) got = std::move(it->second), seen_.erase(it);
        if (!departs(frame, want, got)) continue;
        departed_ = true;
        if (observer_) trace_.removeObserver(observer_);
        observer_ = 0;
        seen_.clear();
        return;
    }
}

bool ScenarioRunner::departs(int64_t frame, const std::vector<const ScenarioStep*>& wanted,
                             const std::vector<Trace::Fields>& got) {
    std::vector<const ScenarioStep*> missing;
    std::vector<const Trace::Fields*> left;
    for (const Trace::Fields& e : got) left.push_back(&e);
    for (const ScenarioStep* want : wanted) {
        const Json& fields = std::get<step::ExpectEvent>(want->action).event;
        auto match = std::find_if(left.begin(), left.end(),
                                  [&](const Trace::Fields* e) { return matches(*e, fields); });
        if (match == left.end())
            missing.push_back(want);
        else
            left.erase(match);
    }
    if (missing.empty() && left.empty()) return false;
    std::string message = "frame " + std::to_string(frame) + ": the replay departs from the recording: ";
    const ScenarioStep* want = missing.empty() ? nullptr : missing.front();
    if (want)
        message += "the recording had " + std::get<step::ExpectEvent>(want->action).event.dump() +
                   (left.empty() ? ", the replay nothing like it" : ", the replay " + shown(*left.front()));
    else
        message += "the replay had " + shown(*left.front()) + ", which the recording did not";
    ++failures_;
    const int line = want ? want->line : 0;
    trace_.write("expect", {{"line", line},
                            {"ok", false},
                            {"text", want ? want->source : std::string("expect event")},
                            {"message", message}});
    std::cerr << scenario_->file << ":" << (line ? std::to_string(line) + ":" : "") << " " << message
              << std::endl;
    return true;
}

void ScenarioRunner::afterFrame(int64_t frame) {
    // The frame before is over: its last events (those its successor's start raises, such as
    // a full-screen ad taking the focus) are written by now.
    compareEvents(frame - 1);
    if (engine_.input().backPressed()) {  // no level took it: the top level closes the app
        engine_.log().info(Input::kBackLeavesApp);
        quit_ = true;
    }
    for (const Shot& shot : screenshots_) {
        std::string problem = !renderer_ || !renderer_->hasRenderer()
                                  ? "no renderer is available for screenshots"
                              : !renderer_->savePng(shot.file) ? "cannot write the PNG there"
                                                               : "";
        if (problem.empty()) continue;
        ++failures_;
        std::string where = shot.line > 0 ? scenario_->file + ":" + std::to_string(shot.line) + ": " : "";
        std::cerr << where << "screenshot " << shot.file.string() << ": " << problem << std::endl;
        trace_.write("step_error", {{"line", shot.line}, {"text", shot.text}, {"message", problem}});
    }
    screenshots_.clear();
}

}  // namespace engine
