// Scenario targets: their syntax, what is checked before the run, and how they are followed
// through the loaded scenes while it runs.
#include "engine/headless/Targets.h"

#include <cctype>
#include <charconv>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/headless/ScenarioCheck.h"
#include "engine/media/anim/Animator.h"
#include "engine/scene/Codecs.h"
#include "engine/scene/NameSuggest.h"
#include "engine/scene/Registry.h"

namespace engine {

using Json = nlohmann::json;

// --- syntax

namespace {

// The cast is needed because std::isalnum has undefined behaviour for negative values, which a
// plain char can hold for bytes above 127.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Leaves `at` on the first character after the name, so calls can be chained along one string. The
// error counts characters from 1, and a name may begin with a digit.
std::string readName(const std::string& s, size_t& at, const char* what) {
    size_t start = at;
    while (at < s.size() && isNameChar(s[at])) ++at;
    if (at == start)
        throw Error("\"" + s + "\": expected " + std::string(what) + " at character " +
                    std::to_string(start + 1));
    return s.substr(start, at - start);
}

// Expects `at` just past the `@` and moves it past the path. A bare path stops at the first dot,
// so `@Root/Btn.active` gives `Root/Btn`. A path that itself contains a dot has to be quoted.
std::string readPath(const std::string& s, size_t& at) {
    if (at < s.size() && s[at] == '"') {
        // A backslash skips the character after it too, so `\"` does not end the path. A backslash
        // at the very end can carry `end` beyond the size, which is why the test below is >= and
        // not ==.
        size_t end = at + 1;
        while (end < s.size() && s[end] != '"') end += s[end] == '\\' ? 2 : 1;
        if (end >= s.size()) throw Error("\"" + s + "\": the quoted path is not closed");
        std::string path;
        try {
            // The slice keeps both quotes, which makes it a JSON string literal, and the JSON
            // parser decodes the escapes.
            path = Json::parse(s.substr(at, end - at + 1)).get<std::string>();
        } catch (const Json::exception&) {
            throw Error("\"" + s + "\": bad quoted path: inside quotes write \\\" \\\\ or \\uXXXX");
        }
        at = end + 1;
        return path;
    }
    size_t start = at;
    while (at < s.size() && s[at] != '.') ++at;
    if (at == start) throw Error("\"" + s + "\": expected an object path after @");
    return s.substr(start, at - start);
}

}  // namespace

// Reads left to right with `at` as the shared position. `Door@Root/A.items[3].open` gives type
// `Door`, path `Root/A`, then the segments `items` with index 3 and `open`. Purely syntax: no name
// is looked up here, and a target without segments is accepted.
TargetPath parseTarget(const std::string& text) {
    TargetPath t;
    t.text = text;
    size_t at = 0;
    if (text.empty()) throw Error("expected a target");
    // A leading `@` leaves the type empty, which is how typeOf() and head() recognise the `@PATH`
    // form.
    if (text[0] != '@') t.type = readName(text, at, "a type name or @PATH");
    if (at < text.size() && text[at] == '@') t.objectPath = readPath(text, ++at);
    // One pass per segment. Since each must start with a dot, a second index straight after the
    // first, as in `.a[1][2]`, is refused.
    while (at < text.size()) {
        if (text[at] != '.') throw Error(quotedName(text) + ": unexpected " + quotedName(text.substr(at)));
        TargetPath::Segment seg;
        seg.name = readName(text, ++at, "a field name");
        if (at < text.size() && text[at] == '[') {
            size_t close = text.find(']', at);
            // A missing `]` becomes an empty string here, so it ends in the same error as `[]`.
            std::string digits = close == std::string::npos ? "" : text.substr(at + 1, close - at - 1);
            int index = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // std::from_chars would take a minus sign, so the digits are checked separately. An
            // index is therefore never negative, and finalAccess() relies on that when it only
            // tests the upper bound. 2147483648 does not fit an int and gets the longer message.
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
                ec != std::errc() || end != digits.data() + digits.size())
                throw Error(
                    quotedName(text) + ": an index is a whole number in brackets, like [3]" +
                    (ec == std::errc::result_out_of_range ? std::string(", and at most 2147483647") : ""));
            seg.index = index;
            at = close + 1;
        }
        t.segments.push_back(seg);
    }
    return t;
}

// --- the built-in names

namespace {

// Goes through the field codec so that built-in vectors print in the same JSON form as declared
// Vec3 fields.
Json vec3(Vec3 v) {
    return FieldCodec<Vec3>::write(v);
}

Vec3 readVec3(const Json& j, ResolveContext& ctx) {
    Vec3 v;
    FieldCodec<Vec3>::read(v, j, ctx);
    return v;
}

// The names every object answers to, so that a scenario can read what the user would see.
struct ObjectName {
    const char* name;
    Json (*get)(GameObject&);
    void (*set)(GameObject&, const Json&, ResolveContext&);  // null: read-only
};

// The lambdas capture nothing, so they convert to plain function pointers, and the object is
// passed in at each call. Setters check the JSON kind themselves where they use get<T>(), because
// a mismatch there would throw the JSON library's exception and not Error.
const ObjectName kObjectNames[] = {
    {"active", [](GameObject& o) { return Json(o.activeSelf()); },
     [](GameObject& o, const Json& j, ResolveContext&) {
         if (!j.is_boolean()) throw Error("active takes true or false");
         o.setActive(j.get<bool>());
     }},
    {"activeInHierarchy", [](GameObject& o) { return Json(o.activeInHierarchy()); }, nullptr},
    {"name", [](GameObject& o) { return Json(o.name()); },
     [](GameObject& o, const Json& j, ResolveContext&) {
         if (!j.is_string()) throw Error("name takes a string");
         o.setName(j.get<std::string>());
     }},
    {"path", [](GameObject& o) { return Json(o.path()); }, nullptr},
    {"childCount", [](GameObject& o) { return Json(o.childCount()); }, nullptr},
    {"position", [](GameObject& o) { return vec3(o.position()); },
     [](GameObject& o, const Json& j, ResolveContext& ctx) { o.setPosition(readVec3(j, ctx)); }},
    {"localPosition", [](GameObject& o) { return vec3(o.localPosition()); },
     [](GameObject& o, const Json& j, ResolveContext& ctx) { o.setLocalPosition(readVec3(j, ctx)); }},
    {"rotation", [](GameObject& o) { return floatToJson(o.rotation()); },
     [](GameObject& o, const Json& j, ResolveContext& ctx) {
         // The value is a single number that replaces the z angle; x and y are read back and kept.
         // Setting 90 on an object with angles (10, 20, 30) writes (10, 20, 90).
         float z = 0;
         FieldCodec<float>::read(z, j, ctx);
         Vec3 e = o.eulerAngles();
         o.setEulerAngles({e.x, e.y, z});
     }},
    {"localScale", [](GameObject& o) { return vec3(o.localScale()); },
     [](GameObject& o, const Json& j, ResolveContext& ctx) { o.setLocalScale(readVec3(j, ctx)); }},
};

// The names every component answers to besides the fields its type declares.
struct ComponentName {
    const char* name;
    Json (*get)(Component&);
    void (*set)(Component&, const Json&);  // null: read-only
    GameObject* (*follow)(Component&);     // null: nothing to follow
};

// `gameObject` has two uses: as the last name it reads as the object's path, and in the middle of
// a target it leads on to the object, as in `Door.gameObject.active`.
const ComponentName kComponentNames[] = {
    {"enabled", [](Component& c) { return Json(c.enabled()); },
     [](Component& c, const Json& j) {
         if (!j.is_boolean()) throw Error("enabled takes true or false");
         c.setEnabled(j.get<bool>());
     },
     nullptr},
    {"gameObject", [](Component& c) { return Json(c.gameObject().path()); }, nullptr,
     [](Component& c) { return &c.gameObject(); }},
};

// Returns a pointer into the table, or null when no entry matches. The cast gives the null the
// same type as `&entry`, which the deduced return type requires.
template <class Table>
auto* findName(const Table& table, const std::string& name) {
    for (const auto& entry : table)
        if (name == entry.name) return &entry;
    return static_cast<decltype(&table[0])>(nullptr);
}

template <class Table>
std::vector<std::string> namesOf(const Table& table) {
    std::vector<std::string> names;
    for (const auto& entry : table) names.push_back(entry.name);
    return names;
}

// The names a component of `type` answers to: the built-in ones, then its declared fields.
std::vector<std::string> componentNames(const TypeDesc* type) {
    // A null `type` is allowed and leaves just the built-in names.
    std::vector<std::string> names = namesOf(kComponentNames);
    if (type)
        for (const FieldDesc& f : type->fields) names.push_back(f.name);
    return names;
}

}  // namespace

// --- checks before the run

namespace {

// What a line with a target can be checked for before the run: its type exists and the first
// name after it is one the type answers to. Kinds without a target have nothing to check; a
// kind with one must have its overload here, or this does not compile.
template <class T>
concept HasTarget = requires(const T& step) {
    // Detection goes by the member name `target` alone. A new step kind that stores its target
    // under another name would fall into the unchecked overload below.
    step.target;
};

class TargetCheck {
public:
    explicit TargetCheck(const Registry& registry) : registry_(registry) {}

    // `op` can be checked against the type only when no segments stand before it. In `Door.open`
    // the operation belongs to Door, but in `Door.next.open` it belongs to whatever `next` refers
    // to at run time, so there just `next` is checked.
    void operator()(const step::Call& c) const {
        const TypeDesc* type = typeOf(c.target);
        if (!type) return;
        if (!c.target.segments.empty()) return firstName(*type, c.target.segments[0].name);
        if (!type->op(c.op)) {
            std::vector<std::string> ops;
            for (const OpDesc& o : type->ops) ops.push_back(o.name);
            throw Error(type->name + " has no operation " + quotedName(c.op) + suggestion(c.op, ops, true));
        }
    }
    void operator()(const step::Set& s) const { field(s.target); }
    void operator()(const step::Print& p) const { field(p.target); }
    void operator()(const step::Expect& e) const { field(e.target); }
    template <class T>
    requires(!HasTarget<T>) void operator()(const T&) const {}

private:
    // Null when there is nothing to check: `@PATH`, or a type whose names depend on the scene.
    const TypeDesc* typeOf(const TargetPath& t) const {
        if (t.type.empty()) return nullptr;
        const TypeDesc* type = registry_.find(t.type);
        if (!type) {
            std::vector<std::string> names;
            for (const TypeDesc* d : registry_.types()) names.push_back(d->name);
            throw Error("unknown component type " + shownName(t.type) + suggestion(t.type, names));
        }
        // Animator parameters depend on the controller, known only once the scene is loaded.
        return t.type == "Animator" ? nullptr : type;
    }
    void field(const TargetPath& t) const {
        // A target that names a type must have at least one segment by the time it gets here.
        if (const TypeDesc* type = typeOf(t)) firstName(*type, t.segments[0].name);
    }
    // Class-wide and per-component fields both pass, and indexes are not looked at. Whether the
    // field fits the way the target is written is settled by step() and finalAccess() at run time.
    static void firstName(const TypeDesc& type, const std::string& first) {
        std::vector<std::string> names = componentNames(&type);
        if (std::find(names.begin(), names.end(), first) == names.end())
            throw Error(type.name + " has no field " + quotedName(first) + suggestion(first, names, true));
    }

    const Registry& registry_;
};

}  // namespace

// Passing this check does not mean the target can be reached: objects, the number of components,
// references and list sizes are known only while the scenario runs.
void checkStepTarget(const ScenarioStep& step, const Registry& registry) {
    std::visit(TargetCheck(registry), step.action);
}

// --- run time

namespace {

// The context of values set from a scenario: paths resolve in the loaded scenes.
class RunContext : public ResolveContext {
public:
    RunContext(Engine& engine, const Assets& assets) : engine_(engine), assets_(assets) {}
    Registry& registry() override { return engine_.registry(); }
    Engine* engine() override { return &engine_; }
    const Assets& assets() override { return assets_; }
    GameObject* object(const std::string& path) override { return engine_.find(path); }
    // Values set from a scenario get no object template, whatever name they ask for.
    std::shared_ptr<const ObjectTemplate> objectTemplate(const std::string&) override { return nullptr; }

private:
    Engine& engine_;
    const Assets& assets_;
};

// Matches the line's argument strictly to the kind the operation declares. Null stands for "no
// argument", so it is the one value ArgKind::None accepts.
Arg toArg(const Json& j, const OpDesc& op) {
    // Always throws; the Arg return type is there so that it can stand as a branch of the
    // conditional expressions below.
    auto bad = [&]() -> Arg {
        throw Error(
            "operation " + op.name + " takes " +
            (op.arg == ArgKind::None ? std::string("no argument") : std::string("an ") + toString(op.arg)) +
            ", got " + (j.is_null() ? std::string("none") : j.dump()));
    };
    switch (op.arg) {
        case ArgKind::None:
            return j.is_null() ? Arg{} : bad();
        case ArgKind::Int:
            // The kind test refuses 3.0, which JSON holds as a float, and an empty jsonInt()
            // result is refused as well.
            return j.is_number_integer() && jsonInt(j) ? Arg{*jsonInt(j)} : bad();
        case ArgKind::Float:
            return jsonFloat(j) ? Arg{*jsonFloat(j)} : bad();
        case ArgKind::Bool:
            return j.is_boolean() ? Arg{j.get<bool>()} : bad();
        case ArgKind::String:
            return j.is_string() ? Arg{j.get<std::string>()} : bad();
    }
    return bad();
}

}  // namespace

// Where the walk along a target stands. Just one of the three is set: an object, a component, or
// the type whose class-wide field comes next.
struct TargetResolver::Cursor {
    GameObject* object = nullptr;
    Component* component = nullptr;
    const TypeDesc* staticType = nullptr;
};

// The closures hold raw pointers to the object or component, so an Access is meant to be used at
// once, as get() and set() do, and not kept across frames.
struct TargetResolver::Access {
    std::function<Json()> get;
    std::function<void(const Json&)> set;  // empty: read-only
};

// Picks the component for a bare `Type`. A single one is taken even if it is not live; among
// several, exactly one must be live. Three Doors with one live give that one, while three with
// none or two live are an error asking for `Type@PATH`.
Component* TargetResolver::uniqueComponent(const std::string& type) {
    std::vector<Component*> all, live;
    for (Component* c : engine_.findAll<Component>())
        if (c->isAlive() && c->typeName() == type) all.push_back(c);
    if (all.size() == 1) return all[0];
    if (all.empty()) throw Error("there is no " + type + " component in the loaded scenes");
    for (Component* c : all)
        if (c->isLive()) live.push_back(c);
    if (live.size() == 1) return live[0];
    throw Error("there are " + std::to_string(all.size()) + " " + type + " components, " +
                std::to_string(live.size()) + " of them live: name one with " + type + "@PATH");
}

TargetResolver::Cursor TargetResolver::head(const TargetPath& t) {
    Cursor c;
    if (t.objectPath) {
        c.object = engine_.find(*t.objectPath);
        if (!c.object) throw Error("there is no object at \"" + *t.objectPath + "\"");
        if (t.type.empty()) return c;
        c.component = c.object->getComponent(t.type);
        if (!c.component) throw Error("the object \"" + *t.objectPath + "\" has no " + t.type + " component");
        // Clearing the object matters: step() and finalAccess() test `object` first and would
        // otherwise treat the target as the object and not its component.
        c.object = nullptr;
        return c;
    }
    const TypeDesc* type = engine_.registry().find(t.type);
    if (!type) throw Error("unknown component type " + t.type);
    // Checked before looking for a component, so a class-wide field can be reached when the scenes
    // hold no component of the type, or many. The segment is not consumed here; step() or
    // finalAccess() looks it up again.
    const FieldDesc* f = t.segments.empty() ? nullptr : type->field(t.segments[0].name);
    if (f && f->isStatic) {
        c.staticType = type;
        return c;
    }
    c.component = uniqueComponent(t.type);
    return c;
}

// Moves the cursor along one segment to the object or component it refers to. Every failure is
// reported with the whole target in front, so the message still makes sense for a long chain.
TargetResolver::Cursor TargetResolver::step(const Cursor& at, const TargetPath::Segment& seg,
                                            const TargetPath& t) {
    std::string where = "\"" + t.text + "\": ";
    // Objects offer no references to follow, so after `@PATH` or `gameObject` there can be just
    // one more name, handled by finalAccess().
    if (at.object) throw Error(where + "an object has no field \"" + seg.name + "\" to follow");
    // Built-in names that can be followed win over a declared field of the same name. With an
    // index, or for `enabled`, the lookup goes on to the declared fields.
    if (at.component && !seg.index)
        if (const ComponentName* builtIn = findName(kComponentNames, seg.name); builtIn && builtIn->follow)
            return Cursor{builtIn->follow(*at.component)};
    const TypeDesc* type = at.staticType ? at.staticType : at.component->type();
    const FieldDesc* f = type ? type->field(seg.name) : nullptr;
    // The field must be class-wide exactly when the cursor stands on a type, so `Type@PATH` cannot
    // reach a class-wide field.
    if (!f || f->isStatic != (at.staticType != nullptr))
        throw Error(where + (type ? type->name : at.component->typeName()) + " has no " +
                    (at.staticType ? "class-wide " : "") + "field \"" + seg.name + "\"");
    std::optional<Target> next;
    try {
        if (f->follow) next = f->follow(at.component, seg.index);
    } catch (const Error& e) {  // an index past the end; the codec calls every list "list"
        std::string what = e.what();
        // Replaces just the word `list`, so for a field `doors` a message starting `list[7]`
        // starts `doors[7]` instead.
        if (what.rfind("list[", 0) == 0) what.replace(0, 4, seg.name);
        throw Error(where + what);
    }
    // Covers both a field with no follow function and one whose follow function returned nothing.
    if (!next)
        throw Error(where + "\"" + seg.name + "\" cannot be followed" +
                    (seg.index ? "" : " (is it a list?)"));
    if (next->empty()) throw Error(where + "\"" + seg.name + "\" is empty (null)");
    return next->component ? Cursor{nullptr, next->component} : Cursor{next->object};
}

// Walks every segment but the last, which is the one read or written. For `Door.target.active` the
// loop follows `target`, and finalAccess() handles `active`. Needs at least one segment.
TargetResolver::Access TargetResolver::last(const TargetPath& t) {
    Cursor c = head(t);
    size_t n = t.segments.size();
    // A class-wide head names its field as the first segment; followed from there.
    for (size_t i = 0; i + 1 < n; ++i) c = step(c, t.segments[i], t);
    return finalAccess(c, t.segments.back(), t);
}

// Names are tried in a fixed order: for an object, its built-in names only; for a component, the
// built-in names, then Animator parameters, then declared fields. An earlier match hides a later
// one, so a new built-in name can shadow an existing field.
TargetResolver::Access TargetResolver::finalAccess(const Cursor& at, const TargetPath::Segment& seg,
                                                   const TargetPath& t) {
    std::string where = "\"" + t.text + "\": ";
    // Shared because the setters returned from here capture it and run after this function has
    // ended.
    auto ctx = std::make_shared<RunContext>(engine_, assets_);
    if (at.object) {
        GameObject* o = at.object;
        const ObjectName* builtIn = findName(kObjectNames, seg.name);
        if (!builtIn)
            throw Error(where + "an object has no " + quotedName(seg.name) +
                        suggestion(seg.name, namesOf(kObjectNames), true));
        Access a{[o, builtIn] { return builtIn->get(*o); }, nullptr};
        if (builtIn->set) a.set = [o, builtIn, ctx](const Json& j) { builtIn->set(*o, j, *ctx); };
        return a;
    }
    Component* c = at.component;
    // `c` is null for a class-wide field, which therefore skips both the built-in names and the
    // Animator parameters.
    if (const ComponentName* builtIn = c ? findName(kComponentNames, seg.name) : nullptr) {
        Access a{[c, builtIn] { return builtIn->get(*c); }, nullptr};
        if (builtIn->set) a.set = [c, builtIn](const Json& j) { builtIn->set(*c, j); };
        return a;
    }
    // Parameters are looked up on the loaded animator, which is why typeOf() leaves Animator
    // targets unchecked before the run. They are read and written as booleans.
    if (auto* animator = dynamic_cast<Animator*>(c); animator && animator->hasParameter(seg.name)) {
        std::string p = seg.name;
        return {[animator, p] { return Json(animator->getBool(p)); },
                [animator, p](const Json& j) {
                    if (!j.is_boolean()) throw Error(p + " takes true or false");
                    animator->setBool(p, j.get<bool>());
                }};
    }
    const TypeDesc* type = at.staticType ? at.staticType : c->type();
    const FieldDesc* f = type ? type->field(seg.name) : nullptr;
    if (!f || f->isStatic != (at.staticType != nullptr)) {
        std::vector<std::string> names = componentNames(type);
        throw Error(where + (type ? type->name : c->typeName()) + " has no field " + quotedName(seg.name) +
                    suggestion(seg.name, names, true));
    }
    Access a;
    std::optional<int> index = seg.index;
    std::string name = seg.name;
    // Reads the whole field and then picks the element, so the list's size is checked against its
    // current contents at each read.
    a.get = [f, c, index, name] {
        Json v = f->get(c);
        if (!index) return v;
        if (!v.is_array()) throw Error("\"" + name + "\" is not a list");
        if (*index >= static_cast<int>(v.size()))
            throw Error(name + "[" + std::to_string(*index) + "] is out of range (size " +
                        std::to_string(v.size()) + ")");
        return v[static_cast<size_t>(*index)];
    };
    // A field without a setter leaves `set` empty, which set() reports as read-only.
    if (f->set)
        a.set = [f, c, index, ctx, get = a.get, name](const Json& j) {
            if (!index) return f->set(c, j, *ctx);
            get();  // checks the index
            // An element is written by rewriting the whole list: setting index 1 of [1, 2, 3] to 9
            // passes [1, 9, 3] to the field's setter. The get() above must come first, since it
            // throws for a non-list or an index past the end before anything is changed.
            Json whole = f->get(c);
            whole[static_cast<size_t>(*index)] = j;
            f->set(c, whole, *ctx);
        };
    return a;
}

Json TargetResolver::get(const TargetPath& t) {
    return last(t).get();
}

void TargetResolver::set(const TargetPath& t, const Json& value) {
    // Resolving comes first, so a target that cannot be reached is reported as such before the
    // read-only test.
    Access a = last(t);
    if (!a.set) throw Error("\"" + t.text + "\" is read-only");
    a.set(value);
}

void TargetResolver::call(const TargetPath& t, const std::string& opName, const Json& arg) {
    Cursor c = head(t);
    // Unlike last(), this follows every segment, because the operation's name was split off the
    // target beforehand. The walk has to end on a component.
    for (const TargetPath::Segment& seg : t.segments) c = step(c, seg, t);
    // The target's text is the line's TARGET.OP as written.
    if (!c.component) throw Error("\"" + t.text + "\": operations are called on a component");
    Component& target = *c.component;
    const OpDesc* op = target.type() ? target.type()->op(opName) : nullptr;
    if (!op) {
        std::vector<std::string> ops;
        if (target.type())
            for (const OpDesc& o : target.type()->ops) ops.push_back(o.name);
        throw Error(target.typeName() + " has no operation " + quotedName(opName) +
                    suggestion(opName, ops, true));
    }
    // Converted before guarded() is entered, so a wrong argument throws straight to the caller and
    // the operation is not started.
    Arg a = toArg(arg, *op);
    // Kept in a local so that the pointer from c_str() stays valid for the whole guarded call.
    std::string callback = "event " + opName;
    engine_.guarded(target, callback.c_str(), [&] { op->call(target, a); });
}

}  // namespace engine
