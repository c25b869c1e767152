// The two passes of building objects from scene-file definitions, and the file's templates.
// Resolving the objects made from templates, which comes first, is in TemplateResolver.cpp.
#include "engine/scene/SceneBuilder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/scene/Codecs.h"
#include "engine/scene/NameSuggest.h"
#include "engine/scene/SceneFiles.h"
#include "engine/scene/TemplateResolver.h"

namespace engine {

using sceneDef::inQuotes;

namespace {

// Feeds the spelling suggestion in placeObject and nothing else. Which keys work is decided by the
// branches there and by the resolver, so a key added here alone is suggested but not handled.
const std::vector<std::string> kObjectKeys = {"name",          "active",     "position", "rotation",
                                              "scale",         "components", "children", "from",
                                              "addComponents", "addChildren"};

// Reads [x, y] or [x, y, z] (missing z: `z`); false when the value has another form.
bool readVector(const Json& j, float z, Vec3& out) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    for (const Json& e : j)
        if (!jsonFloat(e)) return false;  // also a number no float holds
    // Assigned only after each element has passed, so a refused value leaves `out` untouched. With
    // z = 1, [3, 4] becomes (3, 4, 1).
    out = {*jsonFloat(j[0]), *jsonFloat(j[1]), j.size() == 3 ? *jsonFloat(j[2]) : z};
    return true;
}

}  // namespace

// The key is the text's address plus the pointer, so of two different mistakes at one place in
// another file only the first is listed. Mistakes in home_'s own text skip this filter and are
// listed each time.
void SceneBuilder::problem(const SceneText& text, const std::string& pointer, const std::string& what) {
    // A mistake in another file's template is the same mistake in every object made from it:
    // listed once, at the first, not once per use (thousands of uses of a broken shared file
    // would list it thousands of times over).
    if (home_ && &text != home_ && !reportedPlaces_->emplace(&text, pointer).second) return;
    problems.push_back(text.where(pointer) + what);
}

std::string SceneText::where(const std::string& pointer) const {
    // A line of 0 or less means the pointer has no known line; the message then names the file
    // alone.
    int line = lines.line(pointer);
    return line > 0 ? display + ":" + std::to_string(line) + ": " : display + ": ";
}

SceneBuilder::SceneBuilder(Engine& engine, const Assets& assets, std::shared_ptr<TemplateLibrary> library)
    : engine_(engine), assets_(assets), library_(std::move(library)) {}

SceneBuilder::~SceneBuilder() = default;

GameObject* SceneBuilder::object(const std::string& path) {
    // current_ is set only while setField runs a setter, so template names are understood only
    // then. Example: template Tank copied as Enemy has a field naming "Tank/Gun"; the own path of
    // the copy, "Enemy", plus "/Gun" finds "Enemy/Gun" in own_.
    if (const Scope* s = current_ ? current_->scope : nullptr; s && s->object) {
        if (path == s->name) return s->object;
        // The slash test keeps "Tanker/Gun" from matching a template called Tank, and the size
        // test before it keeps the index inside the string.
        if (path.size() > s->name.size() && path.starts_with(s->name) && path[s->name.size()] == '/') {
            auto base = ownPaths_.find(s->object);
            if (base == ownPaths_.end()) return nullptr;
            auto it = own_.find(base->second + path.substr(s->name.size()));
            // A miss ends the search here. Falling through could bind a misspelt child to an
            // unrelated object that happens to have the same path.
            return it == own_.end() ? nullptr : it->second.get();
        }
    }
    // This build's objects go before the engine's, so a copy's references reach its own parts even
    // when an object elsewhere has the same path. An entry whose Ref has become empty falls
    // through to the engine.
    if (auto it = own_.find(path); it != own_.end())
        if (GameObject* o = it->second.get()) return o;
    return engine_.find(path);
}

std::shared_ptr<const ObjectTemplate> SceneBuilder::objectTemplate(const std::string& name) {
    // The table belongs to the text the value was written in, not to the scene being built, so a
    // field in a shared file names that file's templates. Outside pass 2 there is no such text and
    // the answer is nullptr.
    std::shared_ptr<const TemplateTable> table = current_ ? current_->text->templates.lock() : nullptr;
    if (!table) return nullptr;
    auto it = table->find(name);
    return it == table->end() ? nullptr : it->second;
}

// --- pass 1

GameObject* SceneBuilder::createObject(const Json& def, const SceneText& text, const std::string& pointer,
                                       GameObject* parent) {
    if (!home_) home_ = &text;
    Resolver r{*this, {}};
    std::unique_ptr<ObjectDef> d = r.object(def, text, pointer, parent ? parent->path() : "", nullptr);
    if (!d) return nullptr;
    GameObject* o = make(*d, parent);
    // The tree must outlive this call: pending_ holds pointers to the ComponentDefs inside it.
    // Moving the unique_ptr leaves the ObjectDef itself where it is, so the pointers stay good.
    defs_.push_back(std::move(d));
    return o;
}

GameObject* SceneBuilder::make(const ObjectDef& def, GameObject* parent) {
    GameObject& o = engine_.createObject(def.name, parent);
    std::string path = o.path();
    auto up = parent ? ownPaths_.find(parent) : ownPaths_.end();
    // A parent from outside this build has no entry, so the path restarts at this object. A Tank
    // placed under an existing Spawn is "Tank" here, and its child is "Tank/Gun", whatever lies
    // above Spawn.
    std::string ownPath = up == ownPaths_.end() ? def.name : up->second + "/" + def.name;
    ownPaths_[&o] = ownPath;
    // emplace keeps the first entry, so of two objects with the same own path the earlier one
    // answers to it.
    own_.emplace(ownPath, &o);
    // Pass 2 reads these through current_->scope to turn a template's name into the object made
    // from it. An object made through several templates fills in each of their scopes.
    for (Scope* s : def.scopes) s->object = &o;
    placeObject(o, def, path);
    for (const ComponentDef& c : def.components) createComponent(o, c, path);
    for (const auto& child : def.children) make(*child, &o);
    return &o;
}

// Active flag and transform, and a word on every key that is not an object's.
void SceneBuilder::placeObject(GameObject& o, const ObjectDef& def, const std::string& path) {
    std::string who = "object " + inQuotes(path) + ", ";
    // A bad value is reported and its property left alone; the other keys are still applied, so
    // one run shows the mistakes of the whole object.
    for (auto& [key, src] : def.keys) {
        const Json& value = *src.value;
        Vec3 v;
        if (key == "active") {
            if (value.is_boolean())
                o.setActive(value.get<bool>());
            else
                problem(src, who + "\"active\": expected true or false, got " + describeJson(value));
        } else if (key == "position") {
            if (readVector(value, 0, v))
                o.setLocalPosition(v);
            else
                problem(src, who + "\"position\": expected [x, y] or [x, y, z], got " + describeJson(value));
        } else if (key == "rotation") {
            if (jsonFloat(value))
                o.setLocalEulerAngles({0, 0, *jsonFloat(value)});
            else if (value.is_array() && value.size() == 3 && readVector(value, 0, v))
                o.setLocalEulerAngles(v);
            else
                problem(src, who + "\"rotation\": expected z degrees or [x, y, z] degrees, got " +
                                 describeJson(value));
        } else if (key == "scale") {
            // One number scales all three axes: 2 gives (2, 2, 2). For [2, 3] the missing z is 1
            // rather than 0, giving (2, 3, 1), so the object is not flattened.
            if (std::optional<float> f = jsonFloat(value))
                o.setLocalScale({*f, *f, *f});
            else if (readVector(value, 1, v))
                o.setLocalScale(v);
            else
                problem(src, who + "\"scale\": expected [x, y], [x, y, z] or a number, got " +
                                 describeJson(value));
        } else {
            problem(src, who + "unknown key " + inQuotes(key) + suggestion(key, kObjectKeys, true));
        }
    }
}

void SceneBuilder::createComponent(GameObject& o, const ComponentDef& def, const std::string& path) {
    std::string who = "object " + inQuotes(path) + ", component " + shownName(def.typeName);
    const TypeDesc* desc = registry().find(def.typeName);
    if (!desc) {
        // The list is gathered at the first unknown type and kept for later ones. Returning before
        // pending_ is reached also means the fields of such a component add no further messages.
        if (typeNames_.empty()) typeNames_ = registeredTypeNames(registry());
        problem(def.type, who + ": unknown component type" + suggestion(def.typeName, typeNames_));
        return;
    }
    if (!desc->create) {
        problem(def.type,
                who + ": this type cannot be made from a scene file; use one of its concrete types");
        return;
    }
    Component& c = o.addComponent(desc->create());
    // "enabled" belongs to the component rather than to its type's fields, so it is applied here
    // and setFields passes over it.
    if (auto e = def.keys.find("enabled"); e != def.keys.end()) {
        if (e->second.value->is_boolean())
            c.setEnabledFlagOnly(e->second.value->get<bool>());
        else
            problem(e->second,
                    who + ", \"enabled\": expected true or false, got " + describeJson(*e->second.value));
    }
    // &def points into the resolved tree, whose component lists must not grow or shrink from here
    // until setFields is done.
    pending_.push_back({&c, &def, who});
}

// --- pass 2

void SceneBuilder::setFields() {
    for (const Pending& p : pending_) {
        Component* c = p.component.get();
        // The component may have gone since pass 1; its Ref is then empty and there is nothing to
        // set.
        if (!c) continue;
        for (auto& [key, value] : p.def->keys)
            if (key != "enabled") setField(p, *c, key, value);
    }
}

void SceneBuilder::setField(const Pending& p, Component& c, const std::string& key, const Src& value) {
    const TypeDesc* type = c.type();
    const FieldDesc* f = type ? type->field(key) : nullptr;
    if (!f) {
        std::vector<std::string> names;
        if (type)
            for (const FieldDesc& d : type->fields)
                if (!d.isStatic) names.push_back(d.name);
        fieldProblem(p, key, value, c.typeName() + " has no such field" + suggestion(key, names, true));
        return;
    }
    if (f->isStatic || !f->set) {
        fieldProblem(p, key, value,
                     std::string(f->isStatic ? "a class-wide field" : "a read-only field") +
                         " cannot be set from a scene file");
        return;
    }
    // object() and objectTemplate() are called back from the setter and use this to know which
    // text and template the value comes from. The catch lets the loop go on to the next field and
    // the reset below be reached.
    current_ = &value;
    try {
        f->set(&c, *value.value, *this);
    } catch (const std::exception& e) {
        fieldProblem(p, key, value, e.what());
    }
    current_ = nullptr;
}

// Element errors of lists and events come as "[3]: ..." (and binding keys as "\"op\": ..."):
// they move into the field's name and point the line at the element itself.
void SceneBuilder::fieldProblem(const Pending& p, const std::string& key, const Src& value,
                                const std::string& message) {
    std::string name = key, pointer = value.pointer(), rest = message;
    // Each round peels one index. For field points, "[3]: [1]: bad" gives the name points[3][1], a
    // pointer ending in /points/3/1 and the rest "bad".
    while (rest.size() > 3 && rest[0] == '[') {
        size_t close = rest.find("]: ");
        if (close == std::string::npos) break;
        std::string index = rest.substr(1, close - 1);
        name += "[" + index + "]";
        pointer += "/" + index;
        rest.erase(0, close + 3);
    }
    if (rest.size() > 2 && rest[0] == '"') {
        size_t close = rest.find("\": ");
        // Only the pointer moves to the binding key; the key stays in the message, since `rest` is
        // not shortened here.
        if (close != std::string::npos) pointer = childPointer(pointer, rest.substr(1, close - 1));
    }
    problem(*value.text, pointer, p.where + ", field " + inQuotes(name) + ": " + rest);
}

// --- templates

FileTemplate::FileTemplate(std::string name, std::string pointer, std::shared_ptr<const SceneText> text,
                           std::shared_ptr<TemplateLibrary> library)
    : name_(std::move(name)), pointer_(std::move(pointer)), text_(std::move(text)), library_(library) {}

const Json& FileTemplate::definition() const {
    return text_->doc.at(nlohmann::json::json_pointer(pointer_));
}

GameObject& FileTemplate::build(Engine& engine, GameObject* parent) const {
    if (!engine.assets())
        throw Error("cannot copy template " + name_ + ": the engine has no asset catalogue");
    // Each copy gets a builder of its own, so own paths and scopes of one copy cannot be mistaken
    // for those of another.
    SceneBuilder b(engine, *engine.assets(), library_.lock());
    GameObject* root = b.createObject(definition(), *text_, pointer_, parent);
    b.setFields();
    // Thrown after both passes, so the error lists field mistakes along with object mistakes. The
    // null test also guards the dereference below.
    if (!root || !b.problems.empty()) throw SceneLoadError("template " + name_, b.problems);
    return *root;
}

void FileTemplate::check(Engine& engine, const Assets& assets, std::vector<std::string>& problems,
                         SceneBuilder::ReportedPlaces* reported) const {
    SceneBuilder b(engine, assets, library_.lock());
    // Must come before createObject, which may already report places in shared files.
    if (reported) b.shareReportedPlaces(*reported);
    b.createObject(definition(), *text_, pointer_, nullptr);
    b.setFields();
    problems.insert(problems.end(), b.problems.begin(), b.problems.end());
}

}  // namespace engine
