// Field codecs: how each member type reads from a scene file or scenario (JSON) and prints to
// the trace. A codec has
//     static void read(M&, const Json&, ResolveContext&);   // throws FieldError
//     static Json write(const M&);
//     static std::string expected();                        // "a number", for error messages
// and optionally follow (reference and list fields) and remap (used when objects are copied).
//
// JSON forms: numbers; true/false; "strings"; vectors [x, y] or [x, y, z]; colours [r, g, b, a]
// (0..1) or "#rrggbb[aa]"; object references as the object's path from the scene root
// ("Canvas/MainPanel") or null; component references as a path (the component of the field's
// type on that object) or {"object": PATH, "component": TYPE}; sprites and clips by asset name;
// templates by template name; lists as arrays; events as arrays of
// {"target": PATH, "component": TYPE, "op": NAME, "arg": VALUE?}; enums by name or number.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Registry.h"

namespace engine {

class Event;
class GameObject;
class ObjectTemplate;

struct CodecDefaults {
    template <class M>
    static std::optional<Target> follow(const M&, std::optional<int>) {
        return std::nullopt;
    }
    template <class M>
    static void remap(M&, const CloneMap&) {}
};

// "got 12" / "got \"abc\"": the offending value, shortened, for error messages.
std::string describeJson(const Json& j);

// A number from outside as the 32-bit float it goes on as: nothing when it is not a number or
// no finite float holds it (1e39, -1e308), so no cast is left to overflow.
std::optional<float> jsonFloat(const Json& j);
// A whole number (2 or 2.0) that an int holds, or nothing.
std::optional<int> jsonInt(const Json& j);
// A float as JSON so that it reads back to the same 32-bit value and prints short (0.1, not
// 0.10000000149011612).
Json floatToJson(float v);

template <>
struct FieldCodec<bool> : CodecDefaults {
    static void read(bool& v, const Json& j, ResolveContext&);
    static Json write(bool v) { return v; }
    static std::string expected() { return "true or false"; }
};
template <>
struct FieldCodec<int> : CodecDefaults {
    static void read(int& v, const Json& j, ResolveContext&);
    static Json write(int v) { return v; }
    static std::string expected() { return "an integer"; }
};
template <>
struct FieldCodec<float> : CodecDefaults {
    static void read(float& v, const Json& j, ResolveContext&);
    static Json write(float v) { return floatToJson(v); }
    static std::string expected() { return "a number"; }
};
template <>
struct FieldCodec<std::string> : CodecDefaults {
    static void read(std::string& v, const Json& j, ResolveContext&);
    static Json write(const std::string& v) { return v; }
    static std::string expected() { return "a string"; }
};
template <>
struct FieldCodec<Vec2> : CodecDefaults {
    static void read(Vec2& v, const Json& j, ResolveContext&);
    static Json write(Vec2 v);
    static std::string expected() { return "a vector [x, y]"; }
};
template <>
struct FieldCodec<Vec3> : CodecDefaults {
    static void read(Vec3& v, const Json& j, ResolveContext&);
    static Json write(Vec3 v);
    static std::string expected() { return "a vector [x, y, z]"; }
};
template <>
struct FieldCodec<Color> : CodecDefaults {
    static void read(Color& v, const Json& j, ResolveContext&);
    static Json write(Color v);
    static std::string expected() { return "a colour [r, g, b, a] or \"#rrggbb\""; }
};
template <>
struct FieldCodec<Sprite> : CodecDefaults {
    static void read(Sprite& v, const Json& j, ResolveContext&);
    static Json write(const Sprite& v) { return v.valid() ? Json(v.name) : Json(nullptr); }
    static std::string expected() { return "a sprite name"; }
};
template <>
struct FieldCodec<AudioClip> : CodecDefaults {
    static void read(AudioClip& v, const Json& j, ResolveContext&);
    static Json write(const AudioClip& v) { return v.valid() ? Json(v.name) : Json(nullptr); }
    static std::string expected() { return "a sound clip name"; }
};

// Objects.
template <>
struct FieldCodec<Ref<GameObject>> {
    static void read(Ref<GameObject>& v, const Json& j, ResolveContext& ctx);
    static Json write(const Ref<GameObject>& v);
    static std::string expected() { return "an object path or null"; }
    static std::optional<Target> follow(const Ref<GameObject>& v, std::optional<int> index);
    static void remap(Ref<GameObject>& v, const CloneMap& map);
};

// Components of type T (T registered or a base such as Component).
Component* readComponentRef(const Json& j, ResolveContext& ctx, const std::type_info& type,
                            const std::function<bool(Component*)>& isType);
Json writeComponentRef(const Component* c);

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(Ref<T>& v, const Json& j, ResolveContext& ctx) {
        v = static_cast<T*>(
            readComponentRef(j, ctx, typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
    }
    static Json write(const Ref<T>& v) { return writeComponentRef(v.get()); }
    static std::string expected() { return "a component path or null"; }
    static std::optional<Target> follow(const Ref<T>& v, std::optional<int> index) {
        if (index) return std::nullopt;
        return Target{nullptr, v.get()};
    }
    static void remap(Ref<T>& v, const CloneMap& map) { v = map.remap(v.get()); }
};

// Templates (the scene file's "templates" section), by name.
template <>
struct FieldCodec<std::shared_ptr<const ObjectTemplate>> : CodecDefaults {
    static void read(std::shared_ptr<const ObjectTemplate>& v, const Json& j, ResolveContext& ctx);
    static Json write(const std::shared_ptr<const ObjectTemplate>& v);
    static std::string expected() { return "a template name"; }
};

// Lists.
template <class E>
struct FieldCodec<std::vector<E>> {
    static void read(std::vector<E>& v, const Json& j, ResolveContext& ctx) {
        if (!j.is_array()) throw FieldError("expected " + expected() + ", got " + describeJson(j));
        std::vector<E> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<E>::read(out[i], j[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        v = std::move(out);
    }
    static Json write(const std::vector<E>& v) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(FieldCodec<E>::write(e));
        return out;
    }
    static std::string expected() { return "a list of " + FieldCodec<E>::expected(); }
    static std::optional<Target> follow(const std::vector<E>& v, std::optional<int> index) {
        if (!index) return std::nullopt;
        return FieldCodec<E>::follow(at(v, *index, "list"), std::nullopt);
    }
    static void remap(std::vector<E>& v, const CloneMap& map) {
        for (auto& e : v) FieldCodec<E>::remap(e, map);
    }
};

// Enums: specialise EnumNames<E> with `static constexpr std::pair<E, const char*> values[]`.
template <class E>
struct EnumNames;

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : CodecDefaults {
    static void read(E& v, const Json& j, ResolveContext&) {
        if (j.is_number_integer()) {
            for (auto& [value, name] : EnumNames<E>::values)
                if (static_cast<long long>(value) == j.get<long long>()) {
                    v = value;
                    return;
                }
        } else if (j.is_string()) {
            for (auto& [value, name] : EnumNames<E>::values)
                if (j.get<std::string>() == name) {
                    v = value;
                    return;
                }
        }
        throw FieldError("expected " + expected() + ", got " + describeJson(j));
    }
    static Json write(E v) {
        for (auto& [value, name] : EnumNames<E>::values)
            if (value == v) return name;
        return static_cast<long long>(v);
    }
    static std::string expected() {
        std::string s = "one of";
        for (auto& [value, name] : EnumNames<E>::values) s += std::string(" \"") + name + "\"";
        return s;
    }
};

// Events.
template <>
struct FieldCodec<Event> : CodecDefaults {
    static void read(Event& v, const Json& j, ResolveContext& ctx);
    static Json write(const Event& v);
    static std::string expected() {
        return "a list of bindings {\"target\", \"component\", \"op\", \"arg\"}";
    }
    static void remap(Event& v, const CloneMap& map);
};

}  // namespace engine
