// The two passes of building objects from scene-file definitions, and the file's templates.
#include "engine/scene/SceneBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Codecs.h"
#include "engine/scene/NameSuggest.h"
#include "engine/scene/SceneFiles.h"

namespace engine {

namespace {

const std::vector<std::string> kObjectKeys = {"name",  "active",     "position", "rotation",
                                              "scale", "components", "children"};

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

// Reads [x, y] or [x, y, z] (missing z: `z`); false when the value has another form.
bool readVector(const Json& j, float z, Vec3& out) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    for (const Json& e : j)
        if (!e.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : z};
    return true;
}

}  // namespace

std::string SceneText::where(const std::string& pointer) const {
    int line = lines.line(pointer);
    return line > 0 ? display + ":" + std::to_string(line) + ": " : display + ": ";
}

SceneBuilder::SceneBuilder(Engine& engine, const Assets& assets, std::shared_ptr<const SceneText> text,
                           std::shared_ptr<const TemplateTable> templates)
    : engine_(engine), assets_(assets), text_(std::move(text)), templates_(std::move(templates)) {}

GameObject* SceneBuilder::object(const std::string& path) {
    if (auto it = own_.find(path); it != own_.end())
        if (GameObject* o = it->second.get()) return o;
    return engine_.find(path);
}

std::shared_ptr<const ObjectTemplate> SceneBuilder::objectTemplate(const std::string& name) {
    if (!templates_) return nullptr;
    auto it = templates_->find(name);
    return it == templates_->end() ? nullptr : it->second;
}

// --- pass 1

GameObject* SceneBuilder::createObject(const Json& def, const std::string& pointer, GameObject* parent) {
    std::string parentPath = parent ? parent->path() : "";
    if (!def.is_object()) {
        problem(pointer, "expected an object definition {\"name\": ..., \"components\": [...]}, got " +
                             describeJson(def));
        return nullptr;
    }
    std::string name;
    if (def.contains("name") && def["name"].is_string()) {
        name = def["name"].get<std::string>();
    } else {
        problem(pointer, std::string(parent ? "a child of object " + inQuotes(parentPath) : "an object") +
                             " has no \"name\": add \"name\": \"...\"");
        name = "#" + pointer.substr(pointer.rfind('/') + 1);
    }
    GameObject& o = engine_.createObject(name, parent);
    std::string path = o.path();
    auto up = parent ? ownPaths_.find(parent) : ownPaths_.end();
    std::string ownPath = up == ownPaths_.end() ? name : up->second + "/" + name;
    ownPaths_[&o] = ownPath;
    own_.emplace(ownPath, &o);
    placeObject(o, def, pointer, path);
    if (def.contains("components"))
        createComponents(o, def["components"], childPointer(pointer, "components"), path);
    if (def.contains("children")) {
        const Json& children = def["children"];
        std::string at = childPointer(pointer, "children");
        if (!children.is_array())
            problem(at, "object " + inQuotes(path) + ", \"children\": expected a list of objects, got " +
                            describeJson(children));
        else
            for (size_t i = 0; i < children.size(); ++i) createObject(children[i], childPointer(at, i), &o);
    }
    return &o;
}

// Active flag and transform, and a word on every key that is not an object's.
void SceneBuilder::placeObject(GameObject& o, const Json& def, const std::string& pointer,
                               const std::string& path) {
    std::string who = "object " + inQuotes(path) + ", ";
    for (auto& [key, value] : def.items()) {
        std::string at = childPointer(pointer, key);
        Vec3 v;
        if (key == "active") {
            if (value.is_boolean())
                o.setActive(value.get<bool>());
            else
                problem(at, who + "\"active\": expected true or false, got " + describeJson(value));
        } else if (key == "position") {
            if (readVector(value, 0, v))
                o.setLocalPosition(v);
            else
                problem(at, who + "\"position\": expected [x, y] or [x, y, z], got " + describeJson(value));
        } else if (key == "rotation") {
            if (value.is_number())
                o.setLocalEulerAngles({0, 0, value.get<float>()});
            else if (value.is_array() && value.size() == 3 && readVector(value, 0, v))
                o.setLocalEulerAngles(v);
            else
                problem(at, who + "\"rotation\": expected z degrees or [x, y, z] degrees, got " +
                                describeJson(value));
        } else if (key == "scale") {
            if (value.is_number())
                o.setLocalScale({value.get<float>(), value.get<float>(), value.get<float>()});
            else if (readVector(value, 1, v))
                o.setLocalScale(v);
            else
                problem(at, who + "\"scale\": expected [x, y], [x, y, z] or a number, got " +
                                describeJson(value));
        } else if (key != "name" && key != "components" && key != "children") {
            problem(at, who + "unknown key " + inQuotes(key) + suggestion(key, kObjectKeys, true));
        }
    }
}

void SceneBuilder::createComponents(GameObject& o, const Json& list, const std::string& pointer,
                                    const std::string& path) {
    if (!list.is_array()) {
        problem(pointer, "object " + inQuotes(path) +
                             ", \"components\": expected a list of components, got " + describeJson(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) createComponent(o, list[i], childPointer(pointer, i), path);
}

void SceneBuilder::createComponent(GameObject& o, const Json& def, const std::string& pointer,
                                   const std::string& path) {
    std::string who = "object " + inQuotes(path);
    if (!def.is_object() || !def.contains("type") || !def["type"].is_string()) {
        problem(pointer, who + ": expected a component {\"type\": TYPE, ...}, got " + describeJson(def));
        return;
    }
    std::string type = def["type"].get<std::string>();
    who += ", component " + type;
    std::string typeAt = childPointer(pointer, "type");
    const TypeDesc* desc = registry().find(type);
    if (!desc) {
        problem(typeAt, who + ": unknown component type" + suggestion(type, registeredTypeNames(registry())));
        return;
    }
    if (!desc->create) {
        problem(typeAt, who + ": this type cannot be made from a scene file; use one of its concrete types");
        return;
    }
    Component& c = o.addComponent(desc->create());
    if (def.contains("enabled")) {
        if (def["enabled"].is_boolean())
            c.setEnabledFlagOnly(def["enabled"].get<bool>());
        else
            problem(childPointer(pointer, "enabled"),
                    who + ", \"enabled\": expected true or false, got " + describeJson(def["enabled"]));
    }
    pending_.push_back({&c, &def, pointer, who});
}

// --- pass 2

void SceneBuilder::setFields() {
    for (const Pending& p : pending_) {
        Component* c = p.component.get();
        if (!c) continue;
        for (auto& [key, value] : p.def->items())
            if (key != "type" && key != "enabled") setField(p, *c, key, value);
    }
}

void SceneBuilder::setField(const Pending& p, Component& c, const std::string& key, const Json& value) {
    const TypeDesc* type = c.type();
    const FieldDesc* f = type ? type->field(key) : nullptr;
    if (!f) {
        std::vector<std::string> names;
        if (type)
            for (const FieldDesc& d : type->fields)
                if (!d.isStatic) names.push_back(d.name);
        fieldProblem(p, key, c.typeName() + " has no such field" + suggestion(key, names, true));
        return;
    }
    if (f->isStatic || !f->set) {
        fieldProblem(p, key,
                     std::string(f->isStatic ? "a class-wide field" : "a read-only field") +
                         " cannot be set from a scene file");
        return;
    }
    try {
        f->set(&c, value, *this);
    } catch (const std::exception& e) {
        fieldProblem(p, key, e.what());
    }
}

// Element errors of lists and events come as "[3]: ..." (and binding keys as "\"op\": ..."):
// they move into the field's name and point the line at the element itself.
void SceneBuilder::fieldProblem(const Pending& p, const std::string& key, const std::string& message) {
    std::string name = key, pointer = childPointer(p.pointer, key), rest = message;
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
    problem(pointer, p.where + ", field " + inQuotes(name) + ": " + rest);
}

// --- templates

FileTemplate::FileTemplate(std::string name, std::string pointer, std::shared_ptr<const SceneText> text,
                           std::weak_ptr<const TemplateTable> table)
    : name_(std::move(name)),
      pointer_(std::move(pointer)),
      text_(std::move(text)),
      table_(std::move(table)) {}

GameObject& FileTemplate::build(Engine& engine, GameObject* parent) const {
    if (!engine.assets())
        throw Error("cannot copy template " + name_ + ": the engine has no asset catalogue");
    SceneBuilder b(engine, *engine.assets(), text_, table_.lock());
    GameObject* root =
        b.createObject(text_->doc.at(nlohmann::json::json_pointer(pointer_)), pointer_, parent);
    b.setFields();
    if (!root || !b.problems.empty()) throw SceneLoadError("template " + name_, b.problems);
    return *root;
}

void FileTemplate::check(Engine& engine, const Assets& assets, std::vector<std::string>& problems) const {
    SceneBuilder b(engine, assets, text_, table_.lock());
    b.createObject(text_->doc.at(nlohmann::json::json_pointer(pointer_)), pointer_, nullptr);
    b.setFields();
    problems.insert(problems.end(), b.problems.begin(), b.problems.end());
}

}  // namespace engine
