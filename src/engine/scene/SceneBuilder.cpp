// The two passes of building objects from scene-file definitions, the resolving of objects
// made from templates that comes before them, and the file's templates.
#include "engine/scene/SceneBuilder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/scene/Codecs.h"
#include "engine/scene/NameSuggest.h"
#include "engine/scene/SceneFiles.h"

namespace engine {

namespace {

const std::vector<std::string> kObjectKeys = {"name",          "active",     "position", "rotation",
                                              "scale",         "components", "children", "from",
                                              "addComponents", "addChildren"};

// Names and paths come from the file and may be of any length: a message shows a bounded part.
std::string inQuotes(const std::string& s) {
    return quotedName(s);
}

// Reads [x, y] or [x, y, z] (missing z: `z`); false when the value has another form.
bool readVector(const Json& j, float z, Vec3& out) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    for (const Json& e : j)
        if (!jsonFloat(e)) return false;  // also a number no float holds
    out = {*jsonFloat(j[0]), *jsonFloat(j[1]), j.size() == 3 ? *jsonFloat(j[2]) : z};
    return true;
}

const Json* member(const Json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

const Json* stringMember(const Json& j, const char* key) {
    const Json* m = member(j, key);
    return m && m->is_string() ? m : nullptr;
}

}  // namespace

void SceneBuilder::problem(const SceneText& text, const std::string& pointer, const std::string& what) {
    // A mistake in another file's template is the same mistake in every object made from it:
    // listed once, at the first, not once per use (thousands of uses of a broken shared file
    // would list it thousands of times over).
    if (home_ && &text != home_ && !reportedPlaces_->emplace(&text, pointer).second) return;
    problems.push_back(text.where(pointer) + what);
}

std::string SceneText::where(const std::string& pointer) const {
    int line = lines.line(pointer);
    return line > 0 ? display + ":" + std::to_string(line) + ": " : display + ": ";
}

// --- resolving: from definitions (and the templates they name) to one tree of values

struct SceneBuilder::Resolver {
    SceneBuilder& b;
    struct Link {
        const FileTemplate* t;
        std::string ref;  // as "from" named it
    };
    std::vector<Link> chain;  // the templates being expanded, outermost first

    // A whole definition; nullptr when it is not an object. `name` replaces the definition's
    // own when it is the template of an object with a name of its own.
    std::unique_ptr<ObjectDef> object(const Json& def, const SceneText& text, const std::string& pointer,
                                      const std::string& parentPath, const Scope* scope,
                                      const std::string* name = nullptr) {
        if (!def.is_object()) {
            b.problem(text, pointer,
                      "expected an object definition {\"name\": ..., \"components\": [...]}, got " +
                          describeJson(def));
            return nullptr;
        }
        auto out = std::make_unique<ObjectDef>();
        const Json* from = member(def, "from");
        if (name) {
            out->name = *name;
        } else if (const Json* n = stringMember(def, "name")) {
            out->name = n->get<std::string>();
        } else if (from && from->is_string()) {
            // A copy is called like its template unless it says otherwise.
            std::string ref = from->get<std::string>();
            out->name = ref.substr(ref.find('/') == std::string::npos ? 0 : ref.find('/') + 1);
        } else {
            b.problem(
                text, pointer,
                std::string(parentPath.empty() ? "an object" : "a child of object " + inQuotes(parentPath)) +
                    " has no \"name\": add \"name\": \"...\"");
            out->name = "#" + pointer.substr(pointer.rfind('/') + 1);
        }
        std::string path = parentPath.empty() ? out->name : parentPath + "/" + out->name;
        if (!from) {
            fill(*out, def, text, pointer, path, scope);
            return out;
        }
        std::string at = childPointer(pointer, "from");
        const FileTemplate* t = find(*from, text, at, path);
        if (!t) return out;  // made bare, so paths to it still resolve; the mistake is listed
        Scope& s = b.scopes_.emplace_back(Scope{t->name(), nullptr});
        chain.push_back({t, from->get<std::string>()});
        auto base = object(t->definition(), t->text(), t->pointer(), parentPath, &s, &out->name);
        chain.pop_back();
        if (!base) return out;
        base->scopes.push_back(&s);
        change(*base, def, text, pointer, path, scope, "template " + inQuotes(from->get<std::string>()));
        return base;
    }

    std::optional<ComponentDef> component(const Json& def, const SceneText& text, const std::string& pointer,
                                          const std::string& path, const Scope* scope) {
        const Json* type = stringMember(def, "type");
        if (!type) {
            b.problem(text, pointer,
                      "object " + inQuotes(path) + ": expected a component {\"type\": TYPE, ...}, got " +
                          describeJson(def));
            return std::nullopt;
        }
        static const std::string kType = "type";
        ComponentDef c;
        c.typeName = type->get<std::string>();
        const std::string* base = keep(pointer);
        c.type = {type, &text, base, &kType, scope};
        for (auto& [key, value] : def.items())
            if (key != "type") c.keys[key] = {&value, &text, base, &key, scope};
        return c;
    }

    // A written-out object: its keys, components and children as they stand.
    void fill(ObjectDef& out, const Json& def, const SceneText& text, const std::string& pointer,
              const std::string& path, const Scope* scope) {
        const std::string* base = keep(pointer);
        for (auto& [key, value] : def.items()) {
            std::string at = childPointer(pointer, key);
            if (key == "name") continue;
            if (key == "components" || key == "addComponents") {
                if (key == "addComponents")
                    b.problem(
                        text, at,
                        "object " + inQuotes(path) +
                            ", \"addComponents\" adds to an object made \"from\" a template; this one is "
                            "written out: list them under \"components\"");
                else if (list(value, text, at, path, "components", "a list of components"))
                    for (size_t i = 0; i < value.size(); ++i)
                        if (auto c = component(value[i], text, childPointer(at, i), path, scope))
                            out.components.push_back(std::move(*c));
            } else if (key == "children" || key == "addChildren") {
                if (key == "addChildren")
                    b.problem(text, at,
                              "object " + inQuotes(path) +
                                  ", \"addChildren\" adds to an object made \"from\" a template; this one is "
                                  "written out: list them under \"children\"");
                else if (list(value, text, at, path, "children", "a list of objects"))
                    for (size_t i = 0; i < value.size(); ++i)
                        if (auto c = object(value[i], text, childPointer(at, i), path, scope))
                            out.children.push_back(std::move(c));
            } else {
                out.keys[key] = {&value, &text, base, &key, scope};
            }
        }
    }

    const std::string* keep(const std::string& pointer) { return &b.pointers_.emplace_back(pointer); }

    // The keys of an object made from a template (or of one of its children) laid over what the
    // template made: values replace, "components" and "children" change what is there, and
    // "addComponents" and "addChildren" add.
    void change(ObjectDef& out, const Json& def, const SceneText& text, const std::string& pointer,
                const std::string& path, const Scope* scope, const std::string& what) {
        std::string who = "object " + inQuotes(path);
        const std::string* base = nullptr;
        for (auto& [key, value] : def.items()) {
            std::string at = childPointer(pointer, key);
            if (key == "name" || key == "from") continue;
            if (key == "components") {
                if (!list(value, text, at, path, key, "a list of components")) continue;
                // The Nth change of a type changes the template's Nth component of it.
                std::map<std::string, std::vector<ComponentDef*>> ofType;
                for (ComponentDef& c : out.components) ofType[c.typeName].push_back(&c);
                std::map<std::string, size_t> seen;
                for (size_t i = 0; i < value.size(); ++i) {
                    std::string eat = childPointer(at, i);
                    const Json* type = stringMember(value[i], "type");
                    if (!type) {
                        b.problem(text, eat,
                                  who + ": expected a component {\"type\": TYPE, ...}, got " +
                                      describeJson(value[i]));
                        continue;
                    }
                    std::string name = type->get<std::string>();
                    size_t n = seen[name]++;
                    auto same = ofType.find(name);
                    ComponentDef* target =
                        same != ofType.end() && n < same->second.size() ? same->second[n] : nullptr;
                    if (!target) {
                        b.problem(text, childPointer(eat, "type"),
                                  who + ", component " + name + ": the " + what + " has " +
                                      (n == 0 ? "no " + name + " component"
                                              : "only " + std::to_string(n) + " " + name + " component" +
                                                    (n > 1 ? "s" : "")) +
                                      " to change (new components go under \"addComponents\")");
                        continue;
                    }
                    const std::string* entry = keep(eat);
                    for (auto& [field, v] : value[i].items())
                        if (field != "type") target->keys[field] = {&v, &text, entry, &field, scope};
                }
            } else if (key == "children") {
                if (!list(value, text, at, path, key, "a list of objects")) continue;
                std::map<std::string, ObjectDef*> byName;  // the first child of each name
                for (auto& c : out.children) byName.emplace(c->name, c.get());
                std::vector<std::string> names;  // for suggestions, listed at the first one
                for (size_t i = 0; i < value.size(); ++i) {
                    std::string eat = childPointer(at, i);
                    const Json* name = stringMember(value[i], "name");
                    if (!name) {
                        b.problem(
                            text, eat,
                            who +
                                ", \"children\": a change to a child names the child it changes: expected "
                                "{\"name\": CHILD, ...}, got " +
                                describeJson(value[i]));
                        continue;
                    }
                    std::string childName = name->get<std::string>();
                    auto found = byName.find(childName);
                    ObjectDef* child = found == byName.end() ? nullptr : found->second;
                    if (!child) {
                        if (names.empty())
                            for (auto& c : out.children) names.push_back(c->name);
                        b.problem(text, childPointer(eat, "name"),
                                  who + ", \"children\": the " + what + " has no child " +
                                      inQuotes(childName) +
                                      " to change (new children go under \"addChildren\")" +
                                      suggestion(childName, names, true));
                        continue;
                    }
                    if (member(value[i], "from")) {
                        b.problem(text, childPointer(eat, "from"),
                                  "object " + inQuotes(path + "/" + childName) +
                                      ", \"from\": a change cannot remake a template's child from another "
                                      "template; list a new child under \"addChildren\"");
                        continue;
                    }
                    change(*child, value[i], text, eat, path + "/" + childName, scope, what);
                }
            } else if (key == "addComponents") {
                if (list(value, text, at, path, key, "a list of components"))
                    for (size_t i = 0; i < value.size(); ++i)
                        if (auto c = component(value[i], text, childPointer(at, i), path, scope))
                            out.components.push_back(std::move(*c));
            } else if (key == "addChildren") {
                if (list(value, text, at, path, key, "a list of objects"))
                    for (size_t i = 0; i < value.size(); ++i)
                        if (auto c = object(value[i], text, childPointer(at, i), path, scope))
                            out.children.push_back(std::move(c));
            } else {
                if (!base) base = keep(pointer);
                out.keys[key] = {&value, &text, base, &key, scope};
            }
        }
    }

    bool list(const Json& value, const SceneText& text, const std::string& at, const std::string& path,
              const std::string& key, const std::string& expected) {
        if (value.is_array()) return true;
        b.problem(text, at,
                  "object " + inQuotes(path) + ", " + inQuotes(key) + ": expected " + expected + ", got " +
                      describeJson(value));
        return false;
    }

    // The template "from" names: "Name" in this file's templates, "file/Name" in
    // scenes/templates/file.json.
    const FileTemplate* find(const Json& from, const SceneText& text, const std::string& at,
                             const std::string& path) {
        std::string who = "object " + inQuotes(path) + ", \"from\": ";
        if (!from.is_string()) {
            b.problem(text, at, who + "expected a template name, got " + describeJson(from));
            return nullptr;
        }
        std::string ref = from.get<std::string>(), name = ref, file = "this file's \"templates\"";
        std::shared_ptr<const TemplateTable> own;
        const TemplateTable* table = nullptr;
        bool sharedBroken = false;
        if (size_t slash = ref.find('/'); slash != std::string::npos) {
            std::string shared = ref.substr(0, slash);
            name = ref.substr(slash + 1);
            const TemplateFile* f = b.library_ ? b.library_->shared(shared) : nullptr;
            if (!f) {
                std::vector<std::string> files =
                    b.library_ ? b.library_->sharedNames() : std::vector<std::string>{};
                b.problem(
                    text, at,
                    who + "there is no shared template file " +
                        (b.library_ ? b.library_->sharedPath(shared) : "templates/" + shared + ".json") +
                        suggestion(shared, files, true) +
                        (files.empty() ? "; shared templates live in scenes/templates/NAME.json" : ""));
                return nullptr;
            }
            if (!f->problems.empty() &&
                std::find(b.reported_.begin(), b.reported_.end(), f) == b.reported_.end()) {
                b.reported_.push_back(f);
                b.problems.insert(b.problems.end(), f->problems.begin(), f->problems.end());
            }
            table = f->templates.get();
            file = f->text->display;
            sharedBroken = !f->problems.empty();
        } else {
            own = text.templates.lock();
            table = own.get();
        }
        auto it = table ? table->find(name) : TemplateTable::const_iterator{};
        if (table && it == table->end() && sharedBroken) return nullptr;  // its mistakes are listed
        if (!table || it == table->end()) {
            std::vector<std::string> names;
            if (table)
                for (auto& [n, t] : *table) names.push_back(n);
            b.problem(text, at,
                      who + "there is no template " + inQuotes(name) + " in " + file +
                          suggestion(name, names, true));
            return nullptr;
        }
        const FileTemplate* t = it->second.get();
        for (size_t i = 0; i < chain.size(); ++i) {
            if (chain[i].t != t) continue;
            std::string loop;
            for (size_t k = i; k < chain.size(); ++k) loop += chain[k].ref + " -> ";
            b.problem(text, at,
                      who + "the templates are made from each other (" + loop + ref +
                          "): a template cannot be made from itself; remove one of the \"from\"s");
            return nullptr;
        }
        return t;
    }
};

SceneBuilder::SceneBuilder(Engine& engine, const Assets& assets, std::shared_ptr<TemplateLibrary> library)
    : engine_(engine), assets_(assets), library_(std::move(library)) {}

SceneBuilder::~SceneBuilder() = default;

GameObject* SceneBuilder::object(const std::string& path) {
    if (const Scope* s = current_ ? current_->scope : nullptr; s && s->object) {
        if (path == s->name) return s->object;
        if (path.size() > s->name.size() && path.starts_with(s->name) && path[s->name.size()] == '/') {
            auto base = ownPaths_.find(s->object);
            if (base == ownPaths_.end()) return nullptr;
            auto it = own_.find(base->second + path.substr(s->name.size()));
            return it == own_.end() ? nullptr : it->second.get();
        }
    }
    if (auto it = own_.find(path); it != own_.end())
        if (GameObject* o = it->second.get()) return o;
    return engine_.find(path);
}

std::shared_ptr<const ObjectTemplate> SceneBuilder::objectTemplate(const std::string& name) {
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
    defs_.push_back(std::move(d));
    return o;
}

GameObject* SceneBuilder::make(const ObjectDef& def, GameObject* parent) {
    GameObject& o = engine_.createObject(def.name, parent);
    std::string path = o.path();
    auto up = parent ? ownPaths_.find(parent) : ownPaths_.end();
    std::string ownPath = up == ownPaths_.end() ? def.name : up->second + "/" + def.name;
    ownPaths_[&o] = ownPath;
    own_.emplace(ownPath, &o);
    for (Scope* s : def.scopes) s->object = &o;
    placeObject(o, def, path);
    for (const ComponentDef& c : def.components) createComponent(o, c, path);
    for (const auto& child : def.children) make(*child, &o);
    return &o;
}

// Active flag and transform, and a word on every key that is not an object's.
void SceneBuilder::placeObject(GameObject& o, const ObjectDef& def, const std::string& path) {
    std::string who = "object " + inQuotes(path) + ", ";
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
    if (auto e = def.keys.find("enabled"); e != def.keys.end()) {
        if (e->second.value->is_boolean())
            c.setEnabledFlagOnly(e->second.value->get<bool>());
        else
            problem(e->second,
                    who + ", \"enabled\": expected true or false, got " + describeJson(*e->second.value));
    }
    pending_.push_back({&c, &def, who});
}

// --- pass 2

void SceneBuilder::setFields() {
    for (const Pending& p : pending_) {
        Component* c = p.component.get();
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
    SceneBuilder b(engine, *engine.assets(), library_.lock());
    GameObject* root = b.createObject(definition(), *text_, pointer_, parent);
    b.setFields();
    if (!root || !b.problems.empty()) throw SceneLoadError("template " + name_, b.problems);
    return *root;
}

void FileTemplate::check(Engine& engine, const Assets& assets, std::vector<std::string>& problems,
                         SceneBuilder::ReportedPlaces* reported) const {
    SceneBuilder b(engine, assets, library_.lock());
    if (reported) b.shareReportedPlaces(*reported);
    b.createObject(definition(), *text_, pointer_, nullptr);
    b.setFields();
    problems.insert(problems.end(), b.problems.begin(), b.problems.end());
}

}  // namespace engine
