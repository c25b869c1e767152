// Field codecs for the engine's own value types: numbers, strings, vectors, colours, assets,
// object and component references and templates. Events are in EventCodec.cpp.
#include "engine/scene/Codecs.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

// In characters, with the closing "..." of a shortened text counted in.
constexpr size_t kMaxDescribed = 60;

// This does not return, so callers go on to use the value they have just checked without an else
// branch.
[[noreturn]] void fail(const std::string& expected, const Json& got, const std::string& why = "") {
    throw FieldError("expected " + expected + ", got " + describeJson(got) + (why.empty() ? "" : ": " + why));
}

// Every float field takes a finite number that a 32-bit float holds: an infinite or NaN value
// would reach layout and the renderer's whole-pixel rectangles, where it has no meaning. (The
// trace prints such values as "NaN" and "Infinity"; they are not read back.)
float readNumber(const Json& j, const std::string& expected) {
    // A value of the wrong kind and a number too large for a float get different messages; only
    // the second one gives a reason.
    if (!j.is_number()) fail(expected, j);
    std::optional<float> f = jsonFloat(j);
    if (!f) fail(expected, j, "out of range (at most 3.4e38 either way)");
    return *f;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa"; false when the text is not one.
bool parseHexColor(const std::string& s, Color& out) {
    // The length is tested before s[0] is read, so an empty text is refused without touching a
    // character.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    // Each step of 2 reads one channel. "#ff8000" runs for i = 0, 2, 4 and gives 1, 128 / 255
    // (about 0.5) and 0; the fourth channel keeps its preset 1, so six digits mean opaque.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // The output is written only after all digits have proved good, so a failed parse leaves the
    // caller's colour as it was.
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

std::string assetText(const Assets& assets, const std::string& folder, const std::string& name,
                      const std::string& extensions) {
    return "there is no " + folder + "/" + name + extensions + " under " + assets.root().string();
}

// The name is used in an error message, so a type without a registration gets a general phrase and
// not a second error.
std::string registeredName(ResolveContext& ctx, const std::type_info& type) {
    if (const TypeDesc* d = ctx.registry().find(std::type_index(type))) return d->name;
    return "the field's type";
}

// Callers get a reference because a path that leads nowhere has already thrown, naming both the
// value and the reason.
GameObject& objectAt(const Json& j, const std::string& path, ResolveContext& ctx,
                     const std::string& expected) {
    GameObject* o = ctx.object(path);
    if (!o) fail(expected, j, "there is no object at that path");
    return *o;
}

}  // namespace

// Written by hand rather than with dump(): it stops once the message has its start, and it
// walks containers with a stack of its own, so no value is too big or too deep to describe.
std::string describeJson(const Json& j) {
    std::string s;
    struct Level {
        const Json* value;
        Json::const_iterator next;
    };
    // One entry for each container whose closing bracket is still to be written, innermost last.
    std::vector<Level> open;
    // A container adds only its opening bracket here and is left to the loop; any other value is
    // written at once. Invalid UTF-8 is replaced, as dump() would otherwise throw while an error
    // message is being built.
    auto put = [&](const Json& v) {
        if (v.is_array() || v.is_object()) {
            s += v.is_array() ? '[' : '{';
            open.push_back({&v, v.cbegin()});
        } else {
            s += v.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
    };
    put(j);
    // For [1,[2]] the passes add "1", then ",[", "2", "]" and "]". Once the text is longer than
    // the limit the rest of the value is not visited.
    while (!open.empty() && s.size() <= kMaxDescribed) {
        Level& top = open.back();
        if (top.next == top.value->cend()) {
            s += top.value->is_array() ? ']' : '}';
            open.pop_back();
            continue;
        }
        if (top.next != top.value->cbegin()) s += ',';
        // The level moves on before the item is handled, so that after a nested container closes,
        // the walk resumes at the element behind it.
        const Json::const_iterator item = top.next++;
        if (top.value->is_object())
            s += Json(item.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ':';
        put(*item);  // may grow `open`: `top` is not used after this
    }
    // A single long string can overshoot the limit by far, so the cut is made here: 57 characters
    // plus the three dots.
    if (s.size() > kMaxDescribed) s = s.substr(0, kMaxDescribed - 3) + "...";
    return s;
}

Json floatToJson(float v) {
    // JSON has no number for NaN or the infinities, so they are written as strings; readNumber
    // refuses them because they are not numbers.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    // to_chars without a precision gives the shortest text that reads back to the same float: 0.1f
    // becomes "0.1", where a direct conversion to double would print 0.10000000149011612.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;  // 32 characters always hold a float
    // The double nearest the shortest decimal prints as that decimal and reads back to v.
    double d = std::strtod(std::string(buf, end).c_str(), nullptr);
    // Whole values are written as integers, 3 and not 3.0. The bound keeps the cast well inside
    // the range of long long.
    if (d == std::floor(d) && std::fabs(d) < 1e15) return static_cast<long long>(d);
    return d;
}

void FieldCodec<bool>::read(bool& v, const Json& j, ResolveContext&) {
    // There is no conversion: 0, 1 and "true" are refused.
    if (!j.is_boolean()) fail(expected(), j);
    v = j.get<bool>();
}

std::optional<float> jsonFloat(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    double d = j.get<double>();
    // The range is checked while the value is still a double, because casting one that a float
    // cannot hold is undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<int> jsonInt(const Json& j) {
    constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Unsigned values must come first: is_number_integer() is true for them too, and a very large
    // one would turn negative when read as long long.
    if (j.is_number_unsigned()) {
        auto n = j.get<unsigned long long>();
        if (n > static_cast<unsigned long long>(hi)) return std::nullopt;
        return static_cast<int>(n);
    }
    if (j.is_number_integer()) {
        auto n = j.get<long long>();
        if (n < lo || n > hi) return std::nullopt;
        return static_cast<int>(n);
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // 3.0 is taken as 3, while 3.5 is refused. The bounds are checked before the cast, which
        // would be undefined outside them; infinity passes the floor test but fails here.
        if (d == std::floor(d) && d >= lo && d <= hi) return static_cast<int>(d);
    }
    return std::nullopt;
}

void FieldCodec<int>::read(int& v, const Json& j, ResolveContext&) {
    std::optional<int> n = jsonInt(j);
    // The reason is added only for integers; for 2.5 or a string, the expected form says enough.
    if (!n) fail(expected(), j, j.is_number_integer() ? "out of range" : "");
    v = *n;
}

void FieldCodec<float>::read(float& v, const Json& j, ResolveContext&) {
    v = readNumber(j, expected());
}

void FieldCodec<std::string>::read(std::string& v, const Json& j, ResolveContext&) {
    if (!j.is_string()) fail(expected(), j);
    v = j.get<std::string>();
}

void FieldCodec<Vec2>::read(Vec2& v, const Json& j, ResolveContext&) {
    if (!j.is_array() || j.size() != 2) fail(expected(), j);
    // Both numbers are read before the assignment, so an error in the second leaves the field
    // unchanged.
    v = {readNumber(j[0], expected()), readNumber(j[1], expected())};
}

Json FieldCodec<Vec2>::write(Vec2 v) {
    return Json::array({floatToJson(v.x), floatToJson(v.y)});
}

void FieldCodec<Vec3>::read(Vec3& v, const Json& j, ResolveContext&) {
    // Two numbers are enough; z is then 0.
    if (!j.is_array() || j.size() < 2 || j.size() > 3) fail(expected(), j);
    float z = j.size() == 3 ? readNumber(j[2], expected()) : 0.0f;
    v = {readNumber(j[0], expected()), readNumber(j[1], expected()), z};
}

Json FieldCodec<Vec3>::write(Vec3 v) {
    return Json::array({floatToJson(v.x), floatToJson(v.y), floatToJson(v.z)});
}

void FieldCodec<Color>::read(Color& v, const Json& j, ResolveContext&) {
    if (j.is_string()) {
        // A hex text covers alpha through its optional last two digits, and a malformed one fails
        // with the same message as a wrong type.
        if (!parseHexColor(j.get<std::string>(), v)) fail(expected(), j);
        return;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) fail(expected(), j);
    float a = j.size() == 4 ? readNumber(j[3], expected()) : 1.0f;
    // Array channels are taken as they stand, neither divided by 255 nor clamped, unlike hex
    // digits.
    v = {readNumber(j[0], expected()), readNumber(j[1], expected()), readNumber(j[2], expected()), a};
}

// The output is the four-number array even for a colour that was read from hex text; read()
// accepts both.
Json FieldCodec<Color>::write(Color v) {
    return Json::array({floatToJson(v.r), floatToJson(v.g), floatToJson(v.b), floatToJson(v.a)});
}

void FieldCodec<Sprite>::read(Sprite& v, const Json& j, ResolveContext& ctx) {
    // Null and an empty name both mean no sprite and reset the field, so neither reaches the asset
    // lookup.
    if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
        v = Sprite{};
        return;
    }
    if (!j.is_string()) fail(expected(), j);
    const std::string& name = j.get_ref<const std::string&>();
    auto found = ctx.assets().sprite(name);
    // A name that is not found is an error that tells where the file was looked for; the field
    // keeps its former value.
    if (!found) fail(expected(), j, assetText(ctx.assets(), "sprites", name, ".svg or .png"));
    v = *found;
}

void FieldCodec<AudioClip>::read(AudioClip& v, const Json& j, ResolveContext& ctx) {
    // The same rules as for sprites: null or an empty name clears the clip, a name that cannot be
    // found throws.
    if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
        v = AudioClip{};
        return;
    }
    if (!j.is_string()) fail(expected(), j);
    const std::string& name = j.get_ref<const std::string&>();
    auto found = ctx.assets().audioClip(name);
    if (!found) fail(expected(), j, assetText(ctx.assets(), "sounds", name, ".wav"));
    v = *found;
}

// --- objects and components

void FieldCodec<Ref<GameObject>>::read(Ref<GameObject>& v, const Json& j, ResolveContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) fail(expected(), j);
    // Only null clears the reference. A path without an object throws in objectAt, so a mistyped
    // path does not pass as an empty field.
    v = &objectAt(j, j.get<std::string>(), ctx, expected());
}

Json FieldCodec<Ref<GameObject>>::write(const Ref<GameObject>& v) {
    GameObject* o = v.get();
    return o ? Json(o->path()) : Json(nullptr);
}

std::optional<Target> FieldCodec<Ref<GameObject>>::follow(const Ref<GameObject>& v,
                                                          std::optional<int> index) {
    // A single reference has no elements, so a path with an index cannot be followed. Without one
    // the target is the object alone, with no component, and the object may be null.
    if (index) return std::nullopt;
    return Target{v.get(), nullptr};
}

void FieldCodec<Ref<GameObject>>::remap(Ref<GameObject>& v, const CloneMap& map) {
    v = map.remap(v.get());
}

Component* readComponentRef(const Json& j, ResolveContext& ctx, const std::type_info& type,
                            const std::function<bool(Component*)>& isType) {
    const std::string expected = "a component path or {\"object\": PATH, \"component\": TYPE} or null";
    if (j.is_null()) return nullptr;
    std::string path, typeName;
    if (j.is_string()) {
        path = j.get<std::string>();
    } else if (j.is_object() && j.contains("object") && j["object"].is_string() &&
               (!j.contains("component") || j["component"].is_string()) && j.size() <= 2) {
        // The object form can name a type, which picks among several components that would fit the
        // field; the plain path leaves typeName empty.
        path = j["object"].get<std::string>();
        if (j.contains("component")) typeName = j["component"].get<std::string>();
    } else {
        fail(expected, j);
    }
    // From here on the path is known to be good, so the errors below concern the component alone.
    GameObject& o = objectAt(j, path, ctx, expected);
    for (auto& c : o.components())
        if (c->isAlive() && isType(c.get()) && (typeName.empty() || c->typeName() == typeName))
            return c.get();
    // Without a type in the file, the message falls back on the name of the field's own type.
    std::string wanted = typeName.empty() ? registeredName(ctx, type) : typeName;
    // A type name the registry does not know is reported first, so a misspelling is not mistaken
    // for a component missing from the object.
    if (!typeName.empty() && !ctx.registry().find(typeName))
        fail(expected, j, "there is no component type " + typeName);
    fail(expected, j, "the object has no " + wanted + " component that fits the field");
}

Json writeComponentRef(const Component* c) {
    // The object is checked before path() is asked for, so a component without one is written as
    // null.
    if (!c || !c->hasObject()) return nullptr;
    return c->gameObject().path();
}

// --- templates

void FieldCodec<std::shared_ptr<const ObjectTemplate>>::read(std::shared_ptr<const ObjectTemplate>& v,
                                                             const Json& j, ResolveContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) fail(expected(), j);
    auto found = ctx.objectTemplate(j.get<std::string>());
    // The lookup result is tested before it is moved into the field, so an unknown name throws and
    // leaves the old template in place.
    if (!found) fail(expected(), j, "the file's \"templates\" has no template of that name");
    v = std::move(found);
}

Json FieldCodec<std::shared_ptr<const ObjectTemplate>>::write(
    const std::shared_ptr<const ObjectTemplate>& v) {
    return v ? Json(v->name()) : Json(nullptr);
}

}  // namespace engine
