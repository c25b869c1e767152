// Reads animation clips and controllers from their JSON files and checks them, so that a
// mistake stops the scene load with the file, the place in it and what to write instead.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/InputFile.h"
#include "engine/media/anim/AnimationData.h"
#include "engine/scene/JsonLines.h"
#include "engine/scene/JsonRead.h"
#include "engine/scene/Registry.h"

namespace engine {

namespace {

// Read both ways: readProperty goes from name to value, toString from value to name. A new
// property needs a row here, a place in readProperty's error text and, if it has more than one
// channel, a case in channelCount.
constexpr std::pair<AnimProperty, const char*> kProperties[] = {
    {AnimProperty::Position, "position"},     {AnimProperty::Rotation, "rotation"},
    {AnimProperty::Scale, "scale"},           {AnimProperty::Color, "color"},
    {AnimProperty::Alpha, "alpha"},           {AnimProperty::Sprite, "sprite"},
    {AnimProperty::FillAmount, "fillAmount"}, {AnimProperty::Active, "active"},
};

// One file being read: every failure names it.
class FileReader {
public:
    FileReader(const Assets& assets, std::string kind, std::string name, std::string relative)
        : assets_(assets), kind_(std::move(kind)), name_(std::move(name)), relative_(std::move(relative)) {}

    // Builds messages such as: animation clip "walk" (animations/walk.anim.json): tracks[0].path:
    // expected a string, got ... An empty `where` drops the middle part, for mistakes that concern
    // the whole file. Being noreturn, it lets functions such as readProperty end on it without a
    // return value.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        std::string at = where.empty() ? "" : where + ": ";
        throw FieldError(kind_ + " \"" + name_ + "\" (" + relative_ + "): " + at + what);
    }

    // Every way the read can go wrong is turned into a FieldError through fail, so callers have
    // one exception type to handle and the file is always named.
    Json load() const {
        auto path = assets_.file(relative_);
        if (!path) fail("", "no such file under the assets folder; add it or fix the name");
        // With an error code passed in, is_directory returns false on a failed lookup instead of
        // throwing; the read below then reports the problem.
        std::error_code ec;
        if (std::filesystem::is_directory(*path, ec)) fail("", "is a folder, not a file");
        std::string all;
        try {
            all = readInputFile(*path, "the file");
        } catch (const InputFileError& e) {
            fail("", e.what());
        }
        try {
            return parseJson(all);
        } catch (const JsonReadError& e) {
            // The parser gives a byte offset; it is turned into a line and column that can be
            // found in an editor.
            auto [line, column] = lineColumn(all, e.offset());
            fail("", "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": " + e.what() + "; fix the JSON");
        }
    }

    // Checks that the value is an object as well as its keys, so a reader that calls this first
    // can look keys up without testing the type again. An unknown key is an error and not ignored:
    // a misspelt optional key would otherwise silently leave its default in place.
    void onlyKeys(const Json& obj, const std::string& where, std::initializer_list<const char*> keys) const {
        if (!obj.is_object()) fail(where, "expected an object {...}, got " + describeJson(obj));
        for (auto& item : obj.items()) {
            const std::string& key = item.key();
            bool known = std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
            if (known) continue;
            std::string list;
            for (const char* k : keys) list += std::string(list.empty() ? "" : ", ") + k;
            fail(where, "unknown key \"" + key + "\" (known: " + list + ")");
        }
    }

    float number(const Json& j, const std::string& where) const {
        if (!j.is_number()) fail(where, "expected a number, got " + describeJson(j));
        std::optional<float> f = jsonFloat(j);
        // A JSON number may be too large for a float, 1e300 for example; it is refused here and
        // does not become infinity.
        if (!f)
            fail(where,
                 "expected a number, got " + describeJson(j) + ": out of range (at most 3.4e38 either way)");
        return *f;
    }
    bool flag(const Json& j, const std::string& where) const {
        if (!j.is_boolean()) fail(where, "expected true or false, got " + describeJson(j));
        return j.get<bool>();
    }
    std::string text(const Json& j, const std::string& where) const {
        if (!j.is_string()) fail(where, "expected a string, got " + describeJson(j));
        return j.get<std::string>();
    }
    // Returns its argument, so a caller can check and use the list in one expression. Nothing is
    // copied.
    const Json& array(const Json& j, const std::string& where) const {
        if (!j.is_array()) fail(where, "expected a list [...], got " + describeJson(j));
        return j;
    }
    const Assets& assets() const { return assets_; }

private:
    // A reference, so the assets must outlive the reader; the loaders below create it as a local
    // for one load.
    const Assets& assets_;
    std::string kind_, name_, relative_;
};

// Extends a place name with an index: at("tracks", 2) gives tracks[2]. Nested calls build places
// such as tracks[2].keys[0].value.
std::string at(const std::string& list, size_t i) {
    return list + "[" + std::to_string(i) + "]";
}

// A stream prints the length in short form, 1.5, where std::to_string would give 1.500000.
std::string withinLength(float length) {
    std::ostringstream text;
    text << "must be between 0 and the clip's length " << length;
    return text.str();
}

// --- clips

AnimProperty readProperty(const FileReader& r, const Json& j, const std::string& where) {
    std::string name = r.text(j, where);
    for (auto& [p, n] : kProperties)
        if (name == n) return p;
    // This list is written out by hand and has to be kept in step with kProperties.
    r.fail(where, "unknown property \"" + name +
                      "\" (known: position, rotation, scale, color, alpha, sprite, fillAmount, active)");
}

// The property decides what JSON is accepted: a sprite name, true or false, a single number, or a
// list of numbers. Only the part of `key` that the property uses is filled in.
void readKeyValue(const FileReader& r, AnimProperty property, const Json& j, AnimKey& key,
                  const std::string& where) {
    if (property == AnimProperty::Sprite) {
        std::string name = r.text(j, where);
        auto sprite = r.assets().sprite(name);
        if (!sprite) r.fail(where, "no sprite \"" + name + "\" (assets/sprites/" + name + ".svg or .png)");
        // The sprite is looked up now and stored in the key, so a wrong name stops the load and
        // playback needs no lookup.
        key.sprite = *sprite;
        return;
    }
    if (property == AnimProperty::Active) {
        key.value[0] = r.flag(j, where) ? 1.0f : 0.0f;
        return;
    }
    int n = channelCount(property);
    // Rotation, alpha and fill amount are written as a bare number, not as a list of one.
    if (n == 1) {
        key.value[0] = r.number(j, where);
        return;
    }
    bool colour = property == AnimProperty::Color;
    // Anything but a list counts as size 0, which never matches, so wrong types and wrong lengths
    // share one error message.
    size_t size = j.is_array() ? j.size() : 0;
    if (size != static_cast<size_t>(n) && !(colour && size == 3))
        r.fail(where, std::string("expected ") + (colour ? "[r, g, b] or [r, g, b, a]" : "[x, y]") +
                          ", got " + describeJson(j));
    // The last 1 is the alpha of a colour given without one: [1, 0.5, 0] is stored as 1, 0.5, 0,
    // 1. For a position or scale, the last two channels mean nothing.
    key.value = {0, 0, 0, 1};
    for (size_t i = 0; i < size; ++i) key.value[i] = r.number(j[i], at(where, i));
}

// Guarantees at least one key, with times that never decrease and stay within the clip.
// AnimTrack::sample and spriteAt rely on both.
AnimTrack readTrack(const FileReader& r, const Json& j, float length, const std::string& where) {
    r.onlyKeys(j, where, {"path", "property", "keys"});
    AnimTrack track;
    if (j.contains("path")) track.path = r.text(j["path"], where + ".path");
    if (!j.contains("property")) r.fail(where, "missing \"property\"");
    // Must be read before the keys, because it decides how each key's value is read.
    track.property = readProperty(r, j["property"], where + ".property");
    if (!j.contains("keys") || r.array(j["keys"], where + ".keys").empty())
        r.fail(where, "needs \"keys\": a list of at least one {\"time\": SECONDS, \"value\": VALUE}");
    for (size_t i = 0; i < j["keys"].size(); ++i) {
        std::string w = at(where + ".keys", i);
        const Json& k = j["keys"][i];
        r.onlyKeys(k, w, {"time", "value"});
        if (!k.contains("time") || !k.contains("value")) r.fail(w, "needs \"time\" and \"value\"");
        AnimKey key;
        key.time = r.number(k["time"], w + ".time");
        // Both ends are allowed: in a clip of length 2, keys at 0 and at 2 pass, and one at 2.5
        // fails.
        if (key.time < 0 || key.time > length) r.fail(w + ".time", withinLength(length));
        // Equal times are accepted and make a jump. With values 5 and then 9 both at time 1,
        // sampling just before 1 approaches 5 and sampling at 1 gives 9.
        if (!track.keys.empty() && key.time < track.keys.back().time)
            r.fail(w + ".time", "keys must be in time order");
        readKeyValue(r, track.property, k["value"], key, w + ".value");
        track.keys.push_back(std::move(key));
    }
    return track;
}

// The order of the tests picks the argument's type. 3 becomes an integer and 3.5 a float; an
// integer that jsonInt cannot hold falls through to float. Null, lists and objects are refused.
Arg readArg(const FileReader& r, const Json& j, const std::string& where) {
    if (j.is_number_integer() && jsonInt(j)) return *jsonInt(j);
    if (jsonFloat(j)) return *jsonFloat(j);
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_string()) return j.get<std::string>();
    r.fail(where, "expected an integer, a number, true/false or a string, got " + describeJson(j));
}

AnimEvent readEvent(const FileReader& r, const Json& j, float length, const std::string& where) {
    r.onlyKeys(j, where, {"time", "op", "arg"});
    if (!j.contains("time") || !j.contains("op")) r.fail(where, "needs \"time\" and \"op\"");
    AnimEvent e;
    e.time = r.number(j["time"], where + ".time");
    if (e.time < 0 || e.time > length) r.fail(where + ".time", withinLength(length));
    e.op = r.text(j["op"], where + ".op");
    // Only an empty name is caught here; whether any component has such an operation is not
    // checked at load.
    if (e.op.empty()) r.fail(where + ".op", "must name an operation");
    if (j.contains("arg")) e.arg = readArg(r, j["arg"], where + ".arg");
    return e;
}

// Reads the length ahead of tracks and events, since their times are checked against it. Tracks
// and events are optional, and `loop` is false unless given.
std::shared_ptr<const AnimationClip> loadClip(const Assets& assets, const std::string& name) {
    FileReader r(assets, "animation clip", name, "animations/" + name + ".anim.json");
    Json j = r.load();
    r.onlyKeys(j, "", {"length", "loop", "tracks", "events"});
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    if (!j.contains("length")) r.fail("", "missing \"length\" (seconds)");
    clip->length = r.number(j["length"], "length");
    // Written as a negated test so that NaN would be refused too, not only zero and negative
    // lengths.
    if (!(clip->length > 0)) r.fail("length", "must be more than 0 seconds");
    if (j.contains("loop")) clip->loop = r.flag(j["loop"], "loop");
    if (j.contains("tracks"))
        for (size_t i = 0; i < r.array(j["tracks"], "tracks").size(); ++i)
            clip->tracks.push_back(readTrack(r, j["tracks"][i], clip->length, at("tracks", i)));
    if (j.contains("events"))
        for (size_t i = 0; i < r.array(j["events"], "events").size(); ++i)
            clip->events.push_back(readEvent(r, j["events"][i], clip->length, at("events", i)));
    // Events, unlike keys, may be listed in any order. The sort is stable, so events at the same
    // time keep their order in the file.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    return clip;
}

// --- controllers

using Data = AnimatorControllerData;
using ClipCache = std::map<std::string, std::shared_ptr<const AnimationClip>>;

// A parameter's position in the list becomes the index that conditions store, so the file order is
// kept. Names must be unique, or that lookup would find only the first.
void readParameters(const FileReader& r, const Json& j, Data& data) {
    for (size_t i = 0; i < r.array(j, "parameters").size(); ++i) {
        std::string w = at("parameters", i);
        r.onlyKeys(j[i], w, {"name", "default"});
        if (!j[i].contains("name")) r.fail(w, "missing \"name\"");
        Data::Parameter p{r.text(j[i]["name"], w + ".name"), false};
        if (j[i].contains("default")) p.defaultValue = r.flag(j[i]["default"], w + ".default");
        if (data.parameterIndex(p.name) >= 0) r.fail(w, "a second parameter \"" + p.name + "\"; rename one");
        data.parameters.push_back(std::move(p));
    }
}

// Fills the states in file order, as transitions and the default state refer to them by index. A
// clip that is missing or null leaves the state's clip null.
void readStates(const FileReader& r, const Json& j, Data& data, ClipCache& clips) {
    if (r.array(j, "states").empty()) r.fail("states", "needs at least one state {\"name\", \"clip\"}");
    for (size_t i = 0; i < j.size(); ++i) {
        std::string w = at("states", i);
        r.onlyKeys(j[i], w, {"name", "clip"});
        if (!j[i].contains("name")) r.fail(w, "missing \"name\"");
        Data::State s{r.text(j[i]["name"], w + ".name"), nullptr};
        // stateRef turns "any" into -1, so a state with that name could not be used as the start
        // of a transition.
        if (s.name == "any")
            r.fail(w + ".name", "\"any\" stands for every state in transitions; pick another name");
        if (data.stateIndex(s.name) >= 0) r.fail(w, "a second state \"" + s.name + "\"; rename one");
        if (j[i].contains("clip") && !j[i]["clip"].is_null()) {
            std::string clip = r.text(j[i]["clip"], w + ".clip");
            // States that name the same clip share one loaded copy. A new entry starts as null,
            // which is what marks it as not loaded yet.
            auto& cached = clips[clip];
            try {
                if (!cached) cached = loadClip(r.assets(), clip);
            } catch (const FieldError& e) {
                // Wraps the clip's own error in the controller's, so the message gives both the
                // state that asked for the clip and the place in the clip file that is wrong.
                r.fail(w + ".clip", e.what());
            }
            s.clip = cached;
        }
        data.states.push_back(std::move(s));
    }
}

// Turns a state name into its index, so the states must have been read already. "any" gives -1
// only where the caller allows it; elsewhere it fails like an unknown name, because no state can
// be called that.
int stateRef(const FileReader& r, const Data& data, const Json& j, const std::string& where,
             bool anyAllowed) {
    std::string name = r.text(j, where);
    if (anyAllowed && name == "any") return -1;
    int index = data.stateIndex(name);
    if (index < 0) r.fail(where, "no state \"" + name + "\"; declare it under \"states\" or fix the name");
    return index;
}

Data::Condition readCondition(const FileReader& r, const Data& data, const Json& j,
                              const std::string& where) {
    r.onlyKeys(j, where, {"param", "value"});
    if (!j.contains("param")) r.fail(where, "missing \"param\"");
    std::string name = r.text(j["param"], where + ".param");
    // The index may be -1 at this point; the check right after makes sure such a condition never
    // reaches the controller. A condition without "value" waits for true.
    Data::Condition c{data.parameterIndex(name), true};
    if (c.parameter < 0)
        r.fail(where + ".param",
               "no parameter \"" + name + "\"; declare it under \"parameters\" or fix the name");
    if (j.contains("value")) c.value = r.flag(j["value"], where + ".value");
    return c;
}

// Needs the parameters and states in place, as it resolves names against them. File order is kept
// because it is the order in which transitions are tried.
void readTransitions(const FileReader& r, const Json& j, Data& data) {
    for (size_t i = 0; i < r.array(j, "transitions").size(); ++i) {
        std::string w = at("transitions", i);
        const Json& t = j[i];
        r.onlyKeys(t, w, {"from", "to", "conditions"});
        if (!t.contains("from") || !t.contains("to"))
            r.fail(w, "needs \"from\" (a state or \"any\") and \"to\"");
        Data::Transition tr;
        // Only the start of a transition may be "any"; the target has to be one particular state.
        tr.from = stateRef(r, data, t["from"], w + ".from", true);
        tr.to = stateRef(r, data, t["to"], w + ".to", false);
        if (t.contains("conditions"))
            for (size_t c = 0; c < r.array(t["conditions"], w + ".conditions").size(); ++c)
                tr.conditions.push_back(readCondition(r, data, t["conditions"][c], at(w + ".conditions", c)));
        data.transitions.push_back(std::move(tr));
    }
}

}  // namespace

// Finds the first key later than t and blends from the key before it. With keys 10 at time 1 and
// 20 at time 3, t = 1.5 gives f = 0.25 and a result of 12.5; t = 1 gives exactly 10. There must be
// at least one key, since front() and back() are undefined on an empty list.
std::array<float, 4> AnimTrack::sample(float t) const {
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const AnimKey& a = *(next - 1);
    const AnimKey& b = *next;
    bool stepped = property == AnimProperty::Active;
    // With keys in time order, t lies from a.time up to but not including b.time, so f runs from 0
    // to just under 1. Active keeps f at 0 and so holds the earlier key's value until the next
    // key; the time test keeps the divisor above zero.
    float f = stepped || b.time <= a.time ? 0.0f : (t - a.time) / (b.time - a.time);
    std::array<float, 4> v{};
    for (size_t i = 0; i < 4; ++i) v[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
    return v;
}

// Uses the same search as sample but never blends: the sprite of the last key at or before t is
// shown, or the first key's sprite before that. The reference points into the track and lives as
// long as its keys.
const Sprite& AnimTrack::spriteAt(float t) const {
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
    return next == keys.begin() ? keys.front().sprite : (next - 1)->sprite;
}

// The default covers rotation, alpha, fill amount and active, and also sprite, whose keys do not
// use the numbers. The result must not go above 4, the size of AnimKey::value.
int channelCount(AnimProperty property) {
    switch (property) {
        case AnimProperty::Position:
        case AnimProperty::Scale:
            return 2;
        case AnimProperty::Color:
            return 4;
        default:
            return 1;
    }
}

// Gives "?" for a value without a row in kProperties, so the result is never null.
const char* toString(AnimProperty property) {
    for (auto& [p, n] : kProperties)
        if (p == property) return n;
    return "?";
}

// Also serves as the duplicate check in readParameters, which calls it before adding each name.
int AnimatorControllerData::parameterIndex(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorControllerData::stateIndex(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// Reads the parts in the order their references need, whatever their order in the file: parameters
// and states first, then the default state and the transitions, which look names up in them. Any
// mistake throws, so a controller that is returned has only valid indices.
std::shared_ptr<const AnimatorControllerData> loadAnimatorController(const Assets& assets,
                                                                     const std::string& name) {
    FileReader r(assets, "animation controller", name, "animations/" + name + ".controller.json");
    Json j = r.load();
    r.onlyKeys(j, "", {"parameters", "states", "defaultState", "transitions"});
    auto data = std::make_shared<Data>();
    data->name = name;
    // Lives for this one load. The states hold the clips through shared pointers, so the clips
    // outlast it.
    ClipCache clips;
    if (j.contains("parameters")) readParameters(r, j["parameters"], *data);
    if (!j.contains("states")) r.fail("", "missing \"states\": a list of {\"name\", \"clip\"}");
    readStates(r, j["states"], *data, clips);
    // Without this key the default stays 0, the first state, which exists because readStates
    // refuses an empty list.
    if (j.contains("defaultState"))
        data->defaultState = stateRef(r, *data, j["defaultState"], "defaultState", false);
    if (j.contains("transitions")) readTransitions(r, j["transitions"], *data);
    return data;
}

}  // namespace engine
