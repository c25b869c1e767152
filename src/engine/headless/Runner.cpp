// The frame loop of a headless run and the scenario's actions.
#include "engine/headless/Runner.h"

#include <chrono>
#include <cmath>
#include <iostream>

#include "engine/core/GameObject.h"
#include "engine/media/Media.h"
#include "engine/media/render/Colliders.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Ui.h"
#include "engine/sdl/Sdl.h"

namespace engine {

using Json = nlohmann::json;

namespace {

bool isInteger(const Json& j) {
    return j.is_number_integer() || j.is_number_unsigned();
}

// Numbers compare as 32-bit floats unless both are integers, so a field holding the float
// nearest 0.1 equals the scenario's 0.1.
bool sameValue(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        if (isInteger(a) && isInteger(b)) return a.get<long long>() == b.get<long long>();
        return a.get<float>() == b.get<float>();
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

bool compare(const Json& got, const std::string& op, const Json& want) {
    if (op == "==") return sameValue(got, want);
    if (op == "!=") return !sameValue(got, want);
    if (!got.is_number() || !want.is_number())
        throw Error("\"" + op + "\" compares numbers; the value is " + got.dump());
    bool ints = isInteger(got) && isInteger(want);
    double a = ints ? static_cast<double>(got.get<long long>()) : got.get<float>();
    double b = ints ? static_cast<double>(want.get<long long>()) : want.get<float>();
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    return a >= b;
}

}  // namespace

// Runs the scenario's non-input lines at the start of the update pass.
class ScenarioRunner::Hook : public EngineSystem {
public:
    explicit Hook(ScenarioRunner& runner) : runner_(runner) {}
    void beforeUpdate(Engine& engine) override { runner_.runLines(engine.time().frameCount); }

private:
    ScenarioRunner& runner_;
};

ScenarioRunner::ScenarioRunner(Engine& engine, FixedDevice& device, const Assets& assets, Trace& trace)
    : engine_(engine),
      device_(device),
      assets_(assets),
      trace_(trace),
      targets_(engine, assets),
      hook_(std::make_unique<Hook>(*this)) {
    engine_.addSystem(hook_.get());
    logSink_ =
        engine_.log().addSink([this](LogLevel, const std::string& text) { logLines_.push_back(text); });
}

ScenarioRunner::~ScenarioRunner() {
    engine_.removeSystem(hook_.get());
    engine_.log().removeSink(logSink_);
    if (media_ && renderer_) media_->setRenderBackend(nullptr);
}

void ScenarioRunner::setRenderer(MediaSystems* media, std::unique_ptr<sdl::OffscreenRenderer> renderer) {
    if (media_ && renderer_) media_->setRenderBackend(nullptr);  // never leave it a renderer we drop
    media_ = media;
    renderer_ = std::move(renderer);
    if (media_) media_->setRenderBackend(renderer_.get());
}

int64_t ScenarioRunner::endFrame(const Scenario* scenario, const RunOptions& o) const {
    int64_t end = scenario ? scenario->lastFrame() : 0;
    if (!scenario && o.seconds) end = static_cast<int64_t>(std::ceil(*o.seconds * o.fps - 1e-9));
    if (o.screenshotFrame) end = std::max(end, *o.screenshotFrame);
    if (o.seconds) end = std::min(end, static_cast<int64_t>(std::ceil(*o.seconds * o.fps - 1e-9)));
    return end;
}

int ScenarioRunner::run(const Scenario* scenario, const RunOptions& options) {
    scenario_ = scenario;
    float dt = 1.0f / static_cast<float>(options.fps);
    int64_t end = endFrame(scenario, options);
    for (int64_t frame = 1; frame <= end && !quit_; ++frame) {
        beforeFrame(frame);
        if (options.screenshotFrame == frame) screenshots_.push_back({options.screenshotFile, 0});
        bool render = !screenshots_.empty();
        for (size_t i = nextLine_;
             scenario && i < scenario->steps.size() && scenario->steps[i].frame == frame; ++i)
            render = render || scenario->steps[i].kind == StepKind::Screenshot;
        engine_.frame(dt, render);
        afterFrame(frame);
    }
    std::cout.flush();
    return failures_ > 0 ? 1 : 0;
}

// --- input, before the frame

Vec2 ScenarioRunner::fromTopLeft(double x, double y) const {
    return {static_cast<float>(x), device_.screen.y - static_cast<float>(y)};
}

void ScenarioRunner::beforeFrame(int64_t frame) {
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
    for (size_t i = 0; i < steps.size() && steps[i].frame <= frame; ++i)
        if (i >= nextInput_ && steps[i].frame == frame && steps[i].isInput()) {
            try {
                runInput(steps[i]);
            } catch (const std::exception& e) {
                fail(steps[i], e.what());
            }
        }
    while (nextInput_ < steps.size() && steps[nextInput_].frame <= frame) ++nextInput_;
}

Vec2 ScenarioRunner::centreOf(const std::string& path) {
    GameObject* o = engine_.find(path);
    if (!o) throw Error("there is no object at \"" + path + "\"");
    if (auto* rect = o->getComponent<RectTransform>()) {
        Vec2 corners[4];
        rect->screenCorners(corners);
        return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    }
    if (o->getComponent<Collider2D>()) {
        Camera* camera = Camera::main(engine_);
        if (!camera) throw Error("\"" + path + "\" has a collider but no camera is live to see it");
        return camera->worldToScreen(o->position()).xy();
    }
    throw Error("\"" + path + "\" is neither an interface element (RectTransform) nor a collider");
}

void ScenarioRunner::runInput(const ScenarioStep& s) {
    Input& in = engine_.input();
    using K = PointerInput::Kind;
    switch (s.kind) {
        case StepKind::Tap: {
            Vec2 at = centreOf(s.name);
            in.pushPointer({K::Down, at});
            in.pushPointer({K::Up, at});
            break;
        }
        case StepKind::Press:
            in.pushPointer({K::Down, centreOf(s.name)});
            break;
        case StepKind::Release:
            in.pushPointer({K::Up, centreOf(s.name)});
            break;
        case StepKind::Drag: {
            Vec2 at = centreOf(s.name);
            in.pushPointer({K::Down, at});
            // DY counts down the screen, as pointer lines do; the engine's y is up.
            drags_.push_back({s.frame, s.frames, at, {static_cast<float>(s.x), -static_cast<float>(s.y)}});
            break;
        }
        case StepKind::PointerDown:
        case StepKind::PointerMove:
        case StepKind::PointerUp: {
            K kind = s.kind == StepKind::PointerDown   ? K::Down
                     : s.kind == StepKind::PointerMove ? K::Move
                                                       : K::Up;
            in.pushPointer({kind, fromTopLeft(s.x, s.y)});
            break;
        }
        case StepKind::Accel:
            acceleration_ = {static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.z)};
            in.setAcceleration(acceleration_);
            shakeUntil_.reset();
            break;
        case StepKind::Shake: {
            float g = static_cast<float>(s.x);
            in.setAcceleration(acceleration_ + Vec3{g, g, 0});
            shakeUntil_ = s.frame + 1;
            break;
        }
        case StepKind::Focus:
            engine_.setFocus(s.flag);
            break;
        default:
            break;
    }
}

// --- the other lines, at the start of the update pass

void ScenarioRunner::runLines(int64_t frame) {
    if (!scenario_) return;
    const auto& steps = scenario_->steps;
    for (; nextLine_ < steps.size() && steps[nextLine_].frame <= frame; ++nextLine_) {
        const ScenarioStep& s = steps[nextLine_];
        if (s.frame != frame || s.isInput()) continue;
        try {
            runLine(s);
        } catch (const std::exception& e) {
            fail(s, e.what());
        }
    }
}

void ScenarioRunner::runLine(const ScenarioStep& s) {
    switch (s.kind) {
        case StepKind::Call:
            targets_.call(s.target, s.name, s.value);
            break;
        case StepKind::Set:
            targets_.set(s.target, s.value);
            break;
        case StepKind::Print:
            trace_.write("print", {{"name", s.target.text}, {"value", targets_.get(s.target)}});
            break;
        case StepKind::Expect:
            expect(s);
            break;
        case StepKind::ExpectLog:
        case StepKind::ExpectNoLog:
            expectLog(s);
            break;
        case StepKind::ExpectScene: {
            bool ok = engine_.sceneIndex() == static_cast<int>(s.x);
            report(s, ok,
                   "expected scene " + std::to_string(static_cast<int>(s.x)) + ", got scene " +
                       std::to_string(engine_.sceneIndex()));
            break;
        }
        case StepKind::Network:
            device_.network = s.flag;
            break;
        case StepKind::Clock:
            engine_.clock().advance(std::chrono::seconds(std::llround(s.x)));
            break;
        case StepKind::Screenshot:
            screenshots_.push_back({s.name, s.line});
            break;
        case StepKind::Quit:
            quit_ = true;
            break;
        case StepKind::Sdk:
            if (!sdk_ || !sdk_->count(s.name))
                throw Error("no outside service answers to `sdk " + s.name + "` yet");
            sdk_->at(s.name).run(s.value.get<std::vector<std::string>>());
            break;
        default:
            break;
    }
}

void ScenarioRunner::expect(const ScenarioStep& s) {
    Json got = targets_.get(s.target);
    bool ok = compare(got, s.name, s.value);
    report(s, ok, "expected " + s.target.text + " " + s.name + " " + s.value.dump() + ", got " + got.dump(),
           {{"got", got}});
}

void ScenarioRunner::expectLog(const ScenarioStep& s) {
    int64_t frame = engine_.time().frameCount;
    if (frame != logWindowFrame_) {
        logWindowStart_ = logMark_;
        logWindowFrame_ = frame;
    }
    bool found = false;
    for (size_t i = logWindowStart_; i < logLines_.size() && !found; ++i) found = logLines_[i] == s.name;
    logMark_ = logLines_.size();
    bool wanted = s.kind == StepKind::ExpectLog;
    report(s, found == wanted,
           wanted ? "expected log \"" + s.name + "\", got no such line since the previous log expectation"
                  : "expected no log \"" + s.name + "\", got that line since the previous log expectation");
}

void ScenarioRunner::report(const ScenarioStep& s, bool ok, const std::string& message,
                            const Trace::Fields& extra) {
    Trace::Fields f = {{"line", s.line}, {"ok", ok}, {"text", s.source}};
    if (!ok) f["message"] = message;
    for (auto& [key, value] : extra.items()) f[key] = value;
    trace_.write("expect", f);
    if (!ok) {
        ++failures_;
        std::cerr << scenario_->file << ":" << s.line << ": " << message << std::endl;
    }
}

void ScenarioRunner::fail(const ScenarioStep& s, const std::string& message) {
    ++failures_;
    trace_.write("step_error", {{"line", s.line}, {"text", s.source}, {"message", message}});
    std::cerr << scenario_->file << ":" << s.line << ": " << message << std::endl;
}

void ScenarioRunner::afterFrame(int64_t) {
    for (const Shot& shot : screenshots_) {
        std::string problem = !renderer_                       ? "no renderer is available for screenshots"
                              : !renderer_->savePng(shot.file) ? "cannot write the PNG there"
                                                               : "";
        if (problem.empty()) continue;
        ++failures_;
        std::string where = shot.line > 0 ? scenario_->file + ":" + std::to_string(shot.line) + ": " : "";
        std::cerr << where << "screenshot " << shot.file.string() << ": " << problem << std::endl;
        trace_.write("step_error", {{"line", shot.line}, {"message", problem}});
    }
    screenshots_.clear();
}

}  // namespace engine
