// Animator: binds a controller's tracks to this object's subtree, plays the current state's
// clip on game time, takes transitions on bool parameters and fires the clip's events.
#include "engine/media/anim/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <typeindex>

#include "engine/core/Check.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/anim/AnimationData.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Ui.h"
#include "engine/scene/Registry.h"

namespace engine {

namespace {

using Values = std::array<float, 4>;

// One track tied to the object (and the component) it animates, with the value found at bind.
struct Binding {
    const AnimTrack* track = nullptr;
    Ref<GameObject> object;
    Ref<Image> image;
    Ref<SpriteRenderer> renderer;
    Ref<Text> text;
    Values initial{};
    Sprite initialSprite;
};

bool needsGraphic(AnimProperty p) {
    return p == AnimProperty::Color || p == AnimProperty::Alpha || p == AnimProperty::Sprite ||
           p == AnimProperty::FillAmount;
}

Color colorOf(const Binding& b) {
    if (Image* i = b.image.get()) return i->color();
    if (SpriteRenderer* s = b.renderer.get()) return s->color();
    if (Text* t = b.text.get()) return t->color;
    return {};
}

void setColorOf(Binding& b, Color c) {
    if (Image* i = b.image.get()) i->setColor(c);
    if (SpriteRenderer* s = b.renderer.get()) s->setColor(c);
    if (Text* t = b.text.get()) t->color = c;
}

Values read(const Binding& b) {
    const GameObject& o = *b.object.get();
    switch (b.track->property) {
        case AnimProperty::Position:
            return {o.localPosition().x, o.localPosition().y, 0, 0};
        case AnimProperty::Rotation:
            return {o.localEulerAngles().z, 0, 0, 0};
        case AnimProperty::Scale:
            return {o.localScale().x, o.localScale().y, 0, 0};
        case AnimProperty::Color: {
            Color c = colorOf(b);
            return {c.r, c.g, c.b, c.a};
        }
        case AnimProperty::Alpha:
            return {colorOf(b).a, 0, 0, 0};
        case AnimProperty::FillAmount:
            return {b.image ? b.image->fillAmount() : 0.0f, 0, 0, 0};
        case AnimProperty::Active:
            return {o.activeSelf() ? 1.0f : 0.0f, 0, 0, 0};
        case AnimProperty::Sprite:
            return {};
    }
    return {};
}

void write(Binding& b, const Values& v, const Sprite* sprite) {
    GameObject& o = *b.object.get();
    switch (b.track->property) {
        case AnimProperty::Position:
            o.setLocalPosition({v[0], v[1], o.localPosition().z});
            break;
        case AnimProperty::Rotation: {
            Vec3 e = o.localEulerAngles();
            o.setLocalEulerAngles({e.x, e.y, v[0]});
            break;
        }
        case AnimProperty::Scale:
            o.setLocalScale({v[0], v[1], o.localScale().z});
            break;
        case AnimProperty::Color:
            setColorOf(b, {v[0], v[1], v[2], v[3]});
            break;
        case AnimProperty::Alpha: {
            Color c = colorOf(b);
            c.a = v[0];
            setColorOf(b, c);
            break;
        }
        case AnimProperty::FillAmount:
            if (b.image) b.image->setFillAmount(v[0]);
            break;
        case AnimProperty::Active:
            o.setActive(v[0] >= 0.5f);
            break;
        case AnimProperty::Sprite:
            if (!sprite) break;
            if (b.image) b.image->setSprite(*sprite);
            if (b.renderer) b.renderer->setSprite(*sprite);
            break;
    }
}

// Ties a track to the object (and the component) it animates and records the value found
// there; says what is missing when it cannot.
std::optional<Binding> bindTrack(GameObject& root, const AnimTrack& track, std::string& problem) {
    Binding b;
    b.track = &track;
    GameObject* o = track.path.empty() ? &root : root.findChild(track.path);
    if (!o) {
        problem = "animates \"" + track.path + "\", which is not a child here";
        return std::nullopt;
    }
    b.object = o;
    AnimProperty p = track.property;
    if (needsGraphic(p)) {
        b.image = o->getComponent<Image>();
        b.renderer = b.image || p == AnimProperty::FillAmount ? nullptr : o->getComponent<SpriteRenderer>();
        bool textToo = p == AnimProperty::Color || p == AnimProperty::Alpha;
        b.text = b.image || b.renderer || !textToo ? nullptr : o->getComponent<Text>();
        if (!b.image && !b.renderer && !b.text) {
            problem = std::string("animates ") + toString(p) + " of \"" + o->path() +
                      "\", which has no Image" + (p == AnimProperty::FillAmount ? "" : " or SpriteRenderer");
            return std::nullopt;
        }
    }
    b.initial = read(b);
    if (p == AnimProperty::Sprite) b.initialSprite = b.image ? b.image->sprite() : b.renderer->sprite();
    return b;
}

void bindClip(GameObject& root, const AnimationClip& clip, std::vector<Binding>& list) {
    for (const AnimTrack& track : clip.tracks) {
        std::string problem;
        if (auto b = bindTrack(root, track, problem))
            list.push_back(std::move(*b));
        else
            root.engine().log().warning("Animator on \"" + root.path() + "\": clip \"" + clip.name + "\" " +
                                        problem + "; track skipped");
    }
}

// Converts an event's argument to what the operation takes; a missing one reads as zero/empty.
std::optional<Arg> convert(const Arg& given, ArgKind wanted) {
    bool none = std::holds_alternative<std::monostate>(given);
    switch (wanted) {
        case ArgKind::None:
            return Arg{};
        case ArgKind::Int:
            if (none) return Arg{0};
            if (std::holds_alternative<int>(given)) return given;
            break;
        case ArgKind::Float:
            if (none) return Arg{0.0f};
            if (auto* i = std::get_if<int>(&given)) return Arg{static_cast<float>(*i)};
            if (std::holds_alternative<float>(given)) return given;
            break;
        case ArgKind::Bool:
            if (none) return Arg{false};
            if (std::holds_alternative<bool>(given)) return given;
            break;
        case ArgKind::String:
            if (none) return Arg{std::string()};
            if (std::holds_alternative<std::string>(given)) return given;
            break;
    }
    return std::nullopt;
}

const std::string& emptyName() {
    static const std::string empty;
    return empty;
}

}  // namespace

struct Animator::State {
    std::shared_ptr<const AnimatorControllerData> data;  // what is bound
    bool bound = false;
    std::vector<std::vector<Binding>> bindings;  // per controller state
    std::vector<char> params;
    int current = 0;
    double time = 0;          // game seconds into the current clip, stepped like game time
    double firedTo = 0;       // events up to this clip time have fired in this pass
    bool fresh = true;        // no advance yet in this state: events at its start are due
    uint64_t generation = 0;  // bumped by every state change, so events stop firing into a new state
    std::set<const AnimEvent*> warned;  // events that have fired since bind (reported at most once)
};

Animator::Animator() : state_(std::make_unique<State>()) {}
Animator::~Animator() = default;

// A parameter set by a component created before this one has already bound it: keep that.
void Animator::awake() {
    ensureBound();
}

void Animator::ensureBound() {
    if (!state_->bound || state_->data != controller.data) {
        restore();
        bind();
    }
}

void Animator::bind() {
    State& s = *state_;
    s.data = controller.data;
    s.bound = true;
    s.bindings.clear();
    s.warned.clear();
    if (s.data) {
        for (const auto& st : s.data->states) {
            auto& list = s.bindings.emplace_back();
            if (st.clip) bindClip(gameObject(), *st.clip, list);
        }
    }
    reset();
}

// Puts back what bind recorded, last binding first, so the first recording wins where two
// tracks share a property.
void Animator::restore() {
    for (auto list = state_->bindings.rbegin(); list != state_->bindings.rend(); ++list)
        for (auto b = list->rbegin(); b != list->rend(); ++b)
            if (b->object) write(*b, b->initial, &b->initialSprite);
}

void Animator::reset() {
    State& s = *state_;
    s.params.clear();
    if (s.data)
        for (const auto& p : s.data->parameters) s.params.push_back(p.defaultValue ? 1 : 0);
    s.current = s.data ? s.data->defaultState : 0;
    s.time = 0;
    s.fresh = true;
    ++s.generation;
}

void Animator::rebind() {
    ensureBound();
    restore();
    reset();
}

void Animator::setBool(const std::string& name, bool value) {
    ensureBound();
    int i = state_->data ? state_->data->parameterIndex(name) : -1;
    if (i < 0) {
        log().warning("Animator on \"" + gameObject().path() + "\": controller \"" + controller.name +
                      "\" has no bool parameter \"" + name + "\"");
        return;
    }
    state_->params[static_cast<size_t>(i)] = value ? 1 : 0;
}

bool Animator::getBool(const std::string& name) const {
    const State& s = *state_;
    const auto* data = s.bound ? s.data.get() : controller.data.get();
    int i = data ? data->parameterIndex(name) : -1;
    if (i < 0) return false;
    if (s.bound) return s.params[static_cast<size_t>(i)] != 0;
    return data->parameters[static_cast<size_t>(i)].defaultValue;
}

bool Animator::hasParameter(const std::string& name) const {
    const auto* data = state_->bound ? state_->data.get() : controller.data.get();
    return data && data->parameterIndex(name) >= 0;
}

std::vector<std::string> Animator::parameterNames() const {
    std::vector<std::string> out;
    const auto* data = state_->bound ? state_->data.get() : controller.data.get();
    if (data)
        for (const auto& p : data->parameters) out.push_back(p.name);
    return out;
}

const std::string& Animator::currentState() const {
    const State& s = *state_;
    const auto* data = s.bound ? s.data.get() : controller.data.get();
    if (!data) return emptyName();
    return data->states[static_cast<size_t>(s.bound ? s.current : data->defaultState)].name;
}

float Animator::stateTime() const {
    return static_cast<float>(state_->time);
}

void Animator::advance(double dt) {
    if (!isLive()) return;  // disabled: frozen, no events
    ensureBound();
    if (!state_->data) return;
    takeTransition();
    playClip(dt);
}

void Animator::takeTransition() {
    State& s = *state_;
    for (const auto& t : s.data->transitions) {
        if ((t.from != -1 && t.from != s.current) || t.to == s.current) continue;
        bool holds = std::all_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) {
            return (s.params[static_cast<size_t>(c.parameter)] != 0) == c.value;
        });
        if (!holds) continue;
        s.current = t.to;
        s.time = 0;
        s.fresh = true;
        ++s.generation;
        return;
    }
}

// Clip times are float seconds and the clock steps by frame times that rarely have an exact
// binary form, so an event or a clip end within the engine's due tolerance of the clock counts
// as reached (the rule routine waits follow): an event at 0.5 s fires on frame 50 at 100 fps.
void Animator::playClip(double dt) {
    State& s = *state_;
    // The state index comes from the controller's own tables (the default state, a checked
    // transition): one past them is a mistake here, not in the file.
    if (!SMOULDER_CHECK(s.current >= 0 && static_cast<size_t>(s.current) < s.data->states.size() &&
                            static_cast<size_t>(s.current) < s.bindings.size(),
                        "Animator on " + gameObject().path() + ": state " + std::to_string(s.current) +
                            " is past the controller's " + std::to_string(s.data->states.size()) + " states"))
        return;
    const AnimationClip* clip = s.data->states[static_cast<size_t>(s.current)].clip.get();
    if (!clip) return;
    double tolerance = engine().time().dueTolerance();
    double length = clip->length;
    double to = s.time + std::max(0.0, dt);
    // Events fire after what has fired up to the clock plus the tolerance; on the first advance
    // in a state, from 0 inclusive.
    double from = s.fresh ? -1.0 : s.firedTo;
    s.fresh = false;
    uint64_t generation = s.generation;
    if (!clip->loop) {
        s.time = to + tolerance >= length ? length : to;
        apply(static_cast<float>(s.time));
        s.firedTo = std::max(from, std::min(to + tolerance, length));
        fireEvents(from, s.firedTo, generation);
        return;
    }
    // A looping clip fires its events once per pass, also when one advance spans several.
    int passes = length > 0 ? static_cast<int>((to + tolerance) / length) : 0;
    s.time = std::max(0.0, to - static_cast<double>(passes) * length);
    s.firedTo = std::max(passes > 0 ? -1.0 : from, s.time + tolerance);
    apply(static_cast<float>(s.time));
    for (int i = 0; i < std::min(passes, 64); ++i) {
        if (!fireEvents(from, length, generation)) return;
        from = -1.0;  // the next pass starts at 0 and fires its events there
    }
    fireEvents(from, s.firedTo, generation);
}

void Animator::apply(float time) {
    State& s = *state_;
    for (Binding& b : s.bindings[static_cast<size_t>(s.current)]) {
        if (!b.object) continue;  // destroyed since bind
        Values v = b.track->sample(time);
        write(b, v, b.track->property == AnimProperty::Sprite ? &b.track->spriteAt(time) : nullptr);
    }
}

// Fires the events in (from, to]. Stops when an event disabled this animator or changed its
// state.
bool Animator::fireEvents(double from, double to, uint64_t generation) {
    const AnimationClip* clip = state_->data->states[static_cast<size_t>(state_->current)].clip.get();
    for (const AnimEvent& e : clip->events) {
        if (e.time > to) break;
        if (e.time <= from) continue;
        callEvent(e);
        if (!isLive() || state_->generation != generation) return false;
    }
    return true;
}

void Animator::callEvent(const AnimEvent& event) {
    std::vector<std::pair<Component*, const OpDesc*>> receivers;
    for (const auto& c : gameObject().components()) {
        if (!c->isAlive() || c->internal().destroyed) continue;
        const Component& ref = *c;
        const TypeDesc* type = c->type() ? c->type() : engine().registry().find(std::type_index(typeid(ref)));
        if (const OpDesc* op = type ? type->op(event.op) : nullptr) receivers.emplace_back(c.get(), op);
    }
    bool report = state_->warned.insert(&event).second;  // one report per event and bind
    if (receivers.empty() && report)
        log().warning("Animator on \"" + gameObject().path() + "\": no component there has the operation \"" +
                      event.op + "\" (an event of controller \"" + controller.name + "\")");
    for (auto [component, op] : receivers) {
        auto arg = convert(event.arg, op->arg);
        if (!arg) {
            if (report)
                log().error("Animator on \"" + gameObject().path() + "\": " + component->typeName() + "." +
                            op->name + " takes " +
                            (op->arg == ArgKind::None ? "nothing" : toString(op->arg)) +
                            "; fix the \"arg\" of its event in the clip");
            continue;
        }
        // Named copies: clang 14 cannot capture structured bindings.
        Component* target = component;
        const OpDesc* operation = op;
        engine().guarded(*target, "animation event", [&] { operation->call(*target, *arg); });
    }
}

}  // namespace engine
