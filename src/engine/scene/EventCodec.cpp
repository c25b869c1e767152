// The scene-file form of events: a list of bindings {"target", "component", "op", "arg"},
// each checked against the registry (the operation exists, the argument fits it).
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Codecs.h"
#include "engine/scene/Event.h"
#include "engine/scene/NameSuggest.h"

namespace engine {

namespace {

// Being noreturn is what lets bindingTarget, bindingOp and the mismatch lambda end in a call to it
// without returning a value.
[[noreturn]] void bad(const std::string& why) {
    throw FieldError(why);
}

std::string argForm(ArgKind kind) {
    switch (kind) {
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::Bool:
            return "true or false";
        case ArgKind::String:
            return "a string";
        case ArgKind::None:
            break;
    }
    return "no argument";
}

// Checks presence before indexing, because operator[] on a const Json requires the key to exist.
// The result refers into `j`, so it is valid only while that value lives.
const std::string& stringKey(const Json& j, const char* key) {
    if (!j.contains(key)) bad(std::string("the binding has no \"") + key + "\"");
    if (!j[key].is_string())
        bad(std::string("\"") + key + "\": expected a string, got " + describeJson(j[key]));
    return j[key].get_ref<const std::string&>();
}

Component& bindingTarget(const Json& j, ResolveContext& ctx) {
    const std::string& path = stringKey(j, "target");
    const std::string& type = stringKey(j, "component");
    GameObject* o = ctx.object(path);
    if (!o)
        bad("\"target\": expected an object path, got " + describeJson(j["target"]) +
            ": there is no object at that path");
    if (Component* c = o->getComponent(type)) return *c;
    // Reached only when the object exists but the component was not found on it. Asking the
    // registry separates a misspelled type, which gets a suggestion, from a real type this object
    // does not carry.
    if (!ctx.registry().find(type))
        bad("\"component\": unknown component type " + shownName(type) +
            suggestion(type, registeredTypeNames(ctx.registry())));
    bad("\"component\": the object \"" + path + "\" has no " + type + " component");
}

const OpDesc& bindingOp(const Json& j, const Component& target) {
    const std::string& name = stringKey(j, "op");
    const TypeDesc* type = target.type();
    if (const OpDesc* op = type ? type->op(name) : nullptr) return *op;
    std::vector<std::string> names;
    // Without a type description the list stays empty, so the message carries no suggestion.
    if (type)
        for (const OpDesc& o : type->ops) names.push_back(o.name);
    bad("\"op\": " + target.typeName() + " has no operation " + quotedName(name) +
        suggestion(name, names, true));
}

// Presence of the key counts, not its value: an explicit "arg": null on an operation that takes
// nothing is still a mismatch, while leaving the key out is accepted.
Arg bindingArg(const Json& j, const OpDesc& op) {
    bool has = j.contains("arg");
    const Json& a = has ? j["arg"] : Json();
    // Declared to return Arg, though it always throws, so that it can stand as the other branch of
    // the conditionals below.
    auto mismatch = [&]() -> Arg {
        bad("\"arg\": operation " + op.name + " takes " + argForm(op.arg) + ", got " +
            (has ? describeJson(a) : std::string("none")));
    };
    switch (op.arg) {
        case ArgKind::None:
            return has ? mismatch() : Arg{};
        case ArgKind::Int:
            // The JSON library stores 2.0 as a floating-point number, so it is refused here
            // although its value is whole; 2 passes if jsonInt yields a value for it.
            return has && a.is_number_integer() && jsonInt(a) ? Arg{*jsonInt(a)} : mismatch();
        case ArgKind::Float:
            return has && jsonFloat(a) ? Arg{*jsonFloat(a)} : mismatch();
        case ArgKind::Bool:
            return has && a.is_boolean() ? Arg{a.get<bool>()} : mismatch();
        case ArgKind::String:
            return has && a.is_string() ? Arg{a.get<std::string>()} : mismatch();
    }
    return mismatch();
}

EventBinding readBinding(const Json& j, ResolveContext& ctx) {
    if (!j.is_object())
        bad("expected a binding {\"target\", \"component\", \"op\", \"arg\"}, got " + describeJson(j));
    // Without this check a misspelled "agr" on an operation that takes no argument would be
    // dropped silently.
    for (auto& [key, value] : j.items())
        if (key != "target" && key != "component" && key != "op" && key != "arg")
            bad("unknown key " + quotedName(key) + " in a binding" +
                suggestion(key, {"target", "component", "op", "arg"}, true));
    // The order matters: the operation is looked up on the target's type, and the argument is
    // checked against that operation.
    Component& target = bindingTarget(j, ctx);
    const OpDesc& op = bindingOp(j, target);
    EventBinding b;
    b.target = &target;
    b.op = op.name;
    b.arg = bindingArg(j, op);
    b.targetName = target.typeName() + " on " + target.gameObject().path();
    b.engine = ctx.engine();
    return b;
}

Json argToJson(const Arg& a) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<V, float>)
                return floatToJson(v);
            else
                return v;
        },
        a);
}

}  // namespace

void FieldCodec<Event>::read(Event& v, const Json& j, ResolveContext& ctx) {
    if (j.is_null()) {
        v.bindings.clear();
        return;
    }
    if (!j.is_array()) bad("expected " + expected() + ", got " + describeJson(j));
    // Collected apart from `v`, so a bad entry leaves the event's existing bindings untouched.
    // Listeners added from code are not changed either way.
    std::vector<EventBinding> out;
    for (size_t i = 0; i < j.size(); ++i) {
        try {
            out.push_back(readBinding(j[i], ctx));
        } catch (const FieldError& e) {
            // Puts the index, from 0, in front: a second binding lacking its operation reports
            // [1]: the binding has no "op".
            throw FieldError("[" + std::to_string(i) + "]: " + e.what());
        }
    }
    v.bindings = std::move(out);
}

Json FieldCodec<Event>::write(const Event& v) {
    Json out = Json::array();
    for (const EventBinding& b : v.bindings) {
        Component* t = b.target.get();
        Json one = {{"target", t && t->hasObject() ? Json(t->gameObject().path()) : Json(nullptr)},
                    {"component", t ? Json(t->typeName()) : Json(nullptr)},
                    {"op", b.op}};
        // Left out rather than written as null, since bindingArg would take a null as a given
        // argument and refuse it.
        if (!std::holds_alternative<std::monostate>(b.arg)) one["arg"] = argToJson(b.arg);
        out.push_back(std::move(one));
    }
    return out;
}

// Points each binding at what the map gives for its old target. The operation, argument and
// targetName stay as they were, so a copy's warning still shows the path recorded at reading.
void FieldCodec<Event>::remap(Event& v, const CloneMap& map) {
    for (EventBinding& b : v.bindings) b.target = map.remap(b.target.get());
}

}  // namespace engine
