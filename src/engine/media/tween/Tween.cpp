// The running tweens, kept by each engine in a slot of its own, and the system that advances
// them in the routines step, ahead of the routines. Timing is our own (the engine's game-time
// clock); tweeny serves only for the curves (Easing.cpp).
#include "engine/media/tween/Tween.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/Media.h"

namespace engine {

namespace {

enum class Kind { Scale, Move, Rotate };

struct ActiveTween {
    Ref<GameObject> target;
    Kind kind = Kind::Scale;
    bool local = false;
    std::array<std::optional<float>, 3> end;  // the named axes
    Vec3 from{}, to{};                        // captured when the delay has run out
    bool begun = false;
    float delay = 0, duration = 1;
    double clock = 0;  // game seconds run since the call, delay included, while active
    EaseType curve = EaseType::Linear;
    LoopType loop = LoopType::None;
    int64_t startFrame = 0;  // never advanced in the frame that started it
};

// The tweens running on one engine's objects.
struct RunningTweens {
    std::vector<ActiveTween> list;
};

std::vector<ActiveTween>& running(Engine& engine) {
    RunningTweens* tweens = engine.slot<RunningTweens>();
    if (!tweens) tweens = &engine.setSlot(std::make_unique<RunningTweens>());
    return tweens->list;
}

float& axis(Vec3& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

Vec3 readValue(const GameObject& o, Kind kind, bool local) {
    switch (kind) {
        case Kind::Scale:
            return o.localScale();
        case Kind::Move:
            return local ? o.localPosition() : o.position();
        case Kind::Rotate:
            return local ? o.localEulerAngles() : o.eulerAngles();
    }
    return {};
}

void writeValue(GameObject& o, Kind kind, bool local, Vec3 v) {
    switch (kind) {
        case Kind::Scale:
            o.setLocalScale(v);
            break;
        case Kind::Move:
            local ? o.setLocalPosition(v) : o.setPosition(v);
            break;
        case Kind::Rotate:
            local ? o.setLocalEulerAngles(v) : o.setEulerAngles(v);
            break;
    }
}

// Writes only the named axes of `v`; the others keep the object's current value.
void writeAxes(GameObject& o, const ActiveTween& t, Vec3 v) {
    Vec3 now = readValue(o, t.kind, t.local);
    for (int i = 0; i < 3; ++i)
        if (t.end[static_cast<size_t>(i)]) axis(now, i) = axis(v, i);
    writeValue(o, t.kind, t.local, now);
}

Vec3 endValue(const ActiveTween& t) {
    Vec3 v{};
    for (int i = 0; i < 3; ++i) axis(v, i) = t.end[static_cast<size_t>(i)].value_or(0.0f);
    return v;
}

// Start values are taken when the delay runs out, so a tween queued behind a delay starts from
// wherever the object is by then.
void begin(ActiveTween& t, const GameObject& o) {
    t.begun = true;
    t.from = readValue(o, t.kind, t.local);
    t.to = t.from;
    for (int i = 0; i < 3; ++i) {
        float target = t.end[static_cast<size_t>(i)].value_or(axis(t.from, i));
        float delta = target - axis(t.from, i);
        if (t.kind == Kind::Rotate) delta = std::remainder(delta, 360.0f);  // the shorter way round
        axis(t.to, i) = axis(t.from, i) + delta;
    }
}

Vec3 sample(const ActiveTween& t, float progress) {
    float k = ease(t.curve, progress);
    return t.from + (t.to - t.from) * k;
}

// Progress within the current cycle for looping tweens.
float cycleProgress(const ActiveTween& t, double run) {
    if (t.loop == LoopType::Loop) return static_cast<float>(std::fmod(run, t.duration) / t.duration);
    double p = std::fmod(run, 2.0 * t.duration) / t.duration;
    return static_cast<float>(p <= 1 ? p : 2 - p);
}

// Advances one tween; true when it has finished. The clock steps like the engine's game time
// and is due by the same rule as a routine's wait, so a wait of the tween's time started with
// it finds the object at its end value.
bool step(ActiveTween& t, GameObject& o, const Time& time) {
    t.clock += time.exactDeltaTime;
    if (!t.begun) {
        if (!time.reached(t.clock, t.delay)) return false;
        begin(t, o);
    }
    double run = std::max(0.0, t.clock - t.delay);
    bool once = t.loop == LoopType::None || t.duration <= 0;
    if (once && time.reached(run, t.duration)) {
        writeAxes(o, t, endValue(t));  // exactly the value asked for, whatever the curve
        return true;
    }
    writeAxes(o, t, sample(t, once ? static_cast<float>(run / t.duration) : cycleProgress(t, run)));
    return false;
}

std::array<std::optional<float>, 3> namedAxes(const TweenArgs& args) {
    return {args.number("x"), args.number("y"), args.number("z")};
}

// A misspelt curve or loop name falls back to the default, with one warning naming the object.
template <class Parse>
void warnIfUnknown(GameObject& target, const TweenArgs& args, const char* key, Parse parse) {
    auto it = args.values().find(key);
    if (it == args.values().end()) return;
    auto* name = std::get_if<std::string>(&it->second);
    if (!name || parse(*name)) return;
    target.engine().log().warning("Tween on \"" + target.path() + "\": unknown " + key + " \"" + *name +
                                  "\"; using the default (names as in EnumNames, tween/Tween.h)");
}

void removeKind(GameObject& target, Kind kind) {
    auto& list = running(target.engine());
    std::erase_if(list, [&](const ActiveTween& t) { return t.target.get() == &target && t.kind == kind; });
}

void start(GameObject& target, const TweenArgs& args, Kind kind, bool from) {
    warnIfUnknown(target, args, "easetype", easeTypeFromName);
    warnIfUnknown(target, args, "looptype", loopTypeFromName);
    removeKind(target, kind);
    ActiveTween t;
    t.target = &target;
    t.kind = kind;
    t.local = kind != Kind::Scale && args.flag("islocal", false);
    t.end = namedAxes(args);
    t.duration = std::max(0.0f, args.number("time").value_or(1.0f));
    t.delay = std::max(0.0f, args.number("delay").value_or(0.0f));
    t.curve = args.ease();
    t.loop = args.loop();
    t.startFrame = target.engine().time().frameCount;
    if (from) {
        // Jump to the target now; animate back to where the object was.
        Vec3 original = readValue(target, kind, t.local);
        writeAxes(target, t, endValue(t));
        for (int i = 0; i < 3; ++i)
            if (t.end[static_cast<size_t>(i)]) t.end[static_cast<size_t>(i)] = axis(original, i);
    }
    running(target.engine()).push_back(t);
}

class TweenSystem : public EngineSystem {
public:
    void beforeRoutines(Engine& engine) override {
        auto& list = running(engine);
        const Time& time = engine.time();
        int64_t frame = time.frameCount;
        for (size_t i = 0; i < list.size();) {
            ActiveTween& t = list[i];
            GameObject* o = t.target.get();
            bool done = !o;  // destroyed: dropped
            if (o && t.startFrame != frame && o->activeInHierarchy()) done = step(t, *o, time);
            if (done)
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }
};

}  // namespace

void Tween::scaleTo(GameObject& target, const TweenArgs& args) {
    start(target, args, Kind::Scale, false);
}
void Tween::scaleFrom(GameObject& target, const TweenArgs& args) {
    start(target, args, Kind::Scale, true);
}
void Tween::moveTo(GameObject& target, const TweenArgs& args) {
    start(target, args, Kind::Move, false);
}
void Tween::moveFrom(GameObject& target, const TweenArgs& args) {
    start(target, args, Kind::Move, true);
}
void Tween::rotateTo(GameObject& target, const TweenArgs& args) {
    start(target, args, Kind::Rotate, false);
}
void Tween::rotateFrom(GameObject& target, const TweenArgs& args) {
    start(target, args, Kind::Rotate, true);
}

void Tween::stop(GameObject& target) {
    std::erase_if(running(target.engine()), [&](const ActiveTween& t) { return t.target.get() == &target; });
}

int Tween::count(const GameObject& target) {
    int n = 0;
    for (const ActiveTween& t : running(target.engine())) n += t.target.get() == &target ? 1 : 0;
    return n;
}

std::unique_ptr<EngineSystem> makeTweenSystem(Engine&) {
    return std::make_unique<TweenSystem>();
}

}  // namespace engine
