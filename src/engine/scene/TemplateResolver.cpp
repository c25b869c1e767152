// Resolving object definitions made "from" templates, before anything is built: the
// template's tree first, then the object's own keys laid over it, every value keeping the
// place it was written so a mistake is reported where it is.
#include "engine/scene/TemplateResolver.h"

#include <algorithm>
#include <map>

#include "engine/scene/Codecs.h"
#include "engine/scene/NameSuggest.h"

namespace engine {

namespace sceneDef {
// The result points into the document rather than at a copy, so it is good only while that
// document lives. A member written as null still gives a non-null pointer, which is why "from":
// null reaches find() and is reported there instead of passing for a written-out object.
const Json* member(const Json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

const Json* stringMember(const Json& j, const char* key) {
    const Json* m = member(j, key);
    return m && m->is_string() ? m : nullptr;
}
}  // namespace sceneDef

using sceneDef::inQuotes;
using sceneDef::member;
using sceneDef::stringMember;

// Settles the name first, because the path in messages and the names of copies depend on it.
// Without "from" the definition is filled in as written. Otherwise the template is expanded by
// calling this method again, and the definition's own keys go on top. With x set to 1 in template
// B, 2 in template A made from B, and 3 in an object made from A, B is built first and the object
// ends with 3.
std::unique_ptr<SceneBuilder::ObjectDef> SceneBuilder::Resolver::object(
    const Json& def, const SceneText& text, const std::string& pointer, const std::string& parentPath,
    const Scope* scope, const std::string* name) {
    if (!def.is_object()) {
        b.problem(
            text, pointer,
            "expected an object definition {\"name\": ..., \"components\": [...]}, got " + describeJson(def));
        return nullptr;
    }
    auto out = std::make_unique<ObjectDef>();
    const Json* from = member(def, "from");
    // A name handed down wins over the one in the template's definition, and it is passed on again
    // when that template is itself made from another.
    if (name) {
        out->name = *name;
    } else if (const Json* n = stringMember(def, "name")) {
        out->name = n->get<std::string>();
    } else if (from && from->is_string()) {
        // A copy is called like its template unless it says otherwise.
        std::string ref = from->get<std::string>();
        // Cuts at the first slash, as find() does: "ui/Button" has it at 2, so the name is what
        // starts at 3, "Button". Without a slash the whole reference is the name.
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
    // The address of this scope goes into the values and into the object's scopes, and the nested
    // call below may add further scopes. The builder's container must therefore keep its elements
    // in place as it grows.
    Scope& s = b.scopes_.emplace_back(Scope{t->name(), nullptr});
    // The link is on the chain only while the template's definition is expanded, which is how
    // find() notices a template reached again from within itself. Popping it afterwards lets
    // siblings, and the changes applied below, use the same template again.
    chain.push_back({t, from->get<std::string>()});
    // Passes the template's own text and pointer, so values from it keep their place in the
    // template's file and a plain "from" inside it is looked up among that file's templates.
    auto base = object(t->definition(), t->text(), t->pointer(), parentPath, &s, &out->name);
    chain.pop_back();
    if (!base) return out;
    // Added after the nested call returns, so the scopes run from the innermost template to the
    // outermost.
    base->scopes.push_back(&s);
    // Must come after the expansion, since it overwrites and edits what the template made. It
    // takes the caller's scope, not the template's, because these keys were written outside the
    // template.
    change(*base, def, text, pointer, path, scope, "template " + inQuotes(from->get<std::string>()));
    return base;
}

// A definition that is no object and one whose "type" is missing or not a string end in the same
// message, and append() then leaves the entry out. Other keys are stored unchecked.
std::optional<SceneBuilder::ComponentDef> SceneBuilder::Resolver::component(const Json& def,
                                                                            const SceneText& text,
                                                                            const std::string& pointer,
                                                                            const std::string& path,
                                                                            const Scope* scope) {
    const Json* type = stringMember(def, "type");
    if (!type) {
        b.problem(text, pointer,
                  "object " + inQuotes(path) + ": expected a component {\"type\": TYPE, ...}, got " +
                      describeJson(def));
        return std::nullopt;
    }
    // Static because the component keeps the address of this string after the call returns.
    static const std::string kType = "type";
    ComponentDef c;
    c.typeName = type->get<std::string>();
    // The pointer is stored once in the builder and shared by the component's values, which hold
    // only its address.
    const std::string* base = keep(pointer);
    c.type = {type, &text, base, &kType, scope};
    for (auto& [key, value] : def.items())
        if (key != "type") c.keys[key] = {&value, &text, base, &key, scope};
    return c;
}

// Called only for a definition without "from". Keys with no special meaning here are recorded as
// they are, with no check that they are known.
void SceneBuilder::Resolver::fill(ObjectDef& out, const Json& def, const SceneText& text,
                                  const std::string& pointer, const std::string& path, const Scope* scope) {
    const std::string* base = keep(pointer);
    for (auto& [key, value] : def.items()) {
        std::string at = childPointer(pointer, key);
        if (key == "name") continue;
        if (key == "addComponents" || key == "addChildren") {
            bool components = key == "addComponents";
            b.problem(text, at,
                      "object " + inQuotes(path) + ", " + inQuotes(key) +
                          " adds to an object made \"from\" a template; this one is written out: list them "
                          "under " +
                          inQuotes(components ? "components" : "children"));
        } else if (key == "components" || key == "children") {
            append(out, key, value, text, at, path, scope);
        } else {
            out.keys[key] = {&value, &text, base, &key, scope};
        }
    }
}

// Also runs on children, through changeChildren(). A replaced key takes over the place of the
// change, so a mistake in it is reported where the change was written, while untouched keys keep
// the template's place.
void SceneBuilder::Resolver::change(ObjectDef& out, const Json& def, const SceneText& text,
                                    const std::string& pointer, const std::string& path, const Scope* scope,
                                    const std::string& what) {
    const std::string* base = nullptr;
    for (auto& [key, value] : def.items()) {
        std::string at = childPointer(pointer, key);
        // Both are already dealt with: object() has used them for the name and the template, and
        // for a child the name has selected it and a "from" has been refused.
        if (key == "name" || key == "from") continue;
        if (key == "components") {
            if (list(value, text, at, path, key, "a list of components"))
                changeComponents(out, value, text, at, path, scope, what);
        } else if (key == "children") {
            if (list(value, text, at, path, key, "a list of objects"))
                changeChildren(out, value, text, at, path, scope, what);
        } else if (key == "addComponents" || key == "addChildren") {
            append(out, key, value, text, at, path, scope);
        } else {
            // Stored at the first plain key, so a change holding only lists adds no pointer to the
            // builder.
            if (!base) base = keep(pointer);
            out.keys[key] = {&value, &text, base, &key, scope};
        }
    }
}

void SceneBuilder::Resolver::changeComponents(ObjectDef& out, const Json& list, const SceneText& text,
                                              const std::string& at, const std::string& path,
                                              const Scope* scope, const std::string& what) {
    std::string who = "object " + inQuotes(path);
    std::map<std::string, size_t> seen;
    // The Nth change of a type changes the template's Nth component of it.
    std::map<std::string, std::vector<ComponentDef*>> ofType;
    // These are pointers into out.components, so nothing may be added to or removed from that
    // vector while the loop below runs.
    for (ComponentDef& c : out.components) ofType[c.typeName].push_back(&c);
    for (size_t i = 0; i < list.size(); ++i) {
        std::string eat = childPointer(at, i);
        const Json* type = stringMember(list[i], "type");
        // An entry without a usable type is skipped before the counting, so it does not shift
        // which component later entries change.
        if (!type) {
            b.problem(text, eat,
                      who + ": expected a component {\"type\": TYPE, ...}, got " + describeJson(list[i]));
            continue;
        }
        std::string name = type->get<std::string>();
        // Counts from 0 per type. With two Sprite components, the first Sprite entry gets n = 0
        // and changes the first, the next gets n = 1 and changes the second, and a third finds no
        // target and is reported. Entries of other types in between do not matter.
        size_t n = seen[name]++;
        auto same = ofType.find(name);
        ComponentDef* target = same != ofType.end() && n < same->second.size() ? same->second[n] : nullptr;
        if (!target) {
            b.problem(
                text, childPointer(eat, "type"),
                who + ", component " + name + ": the " + what + " has " +
                    (n == 0 ? "no " + name + " component"
                            : "only " + std::to_string(n) + " " + name + " component" + (n > 1 ? "s" : "")) +
                    " to change (new components go under \"addComponents\")");
            continue;
        }
        const std::string* entry = keep(eat);
        // The type is left alone, so it keeps the place where the template wrote it, while the
        // changed fields point to this entry.
        for (auto& [field, v] : list[i].items())
            if (field != "type") target->keys[field] = {&v, &text, entry, &field, scope};
    }
}

void SceneBuilder::Resolver::changeChildren(ObjectDef& out, const Json& list, const SceneText& text,
                                            const std::string& at, const std::string& path,
                                            const Scope* scope, const std::string& what) {
    std::string who = "object " + inQuotes(path);
    std::map<std::string, ObjectDef*> byName;  // the first child of each name
    // emplace keeps the existing entry on a repeated name, so a later child of the same name
    // cannot be reached by a change. Two entries naming the same child both apply to it, in list
    // order, unlike components, where the second moves on to the next one.
    for (auto& c : out.children) byName.emplace(c->name, c.get());
    std::vector<std::string> names;  // for suggestions, listed at the first one
    for (size_t i = 0; i < list.size(); ++i) {
        std::string eat = childPointer(at, i);
        const Json* name = stringMember(list[i], "name");
        if (!name) {
            b.problem(text, eat,
                      who +
                          ", \"children\": a change to a child names the child it changes: expected "
                          "{\"name\": CHILD, ...}, got " +
                          describeJson(list[i]));
            continue;
        }
        std::string childName = name->get<std::string>();
        auto found = byName.find(childName);
        ObjectDef* child = found == byName.end() ? nullptr : found->second;
        if (!child) {
            if (names.empty())
                for (auto& c : out.children) names.push_back(c->name);
            b.problem(text, childPointer(eat, "name"),
                      who + ", \"children\": the " + what + " has no child " + inQuotes(childName) +
                          " to change (new children go under \"addChildren\")" +
                          suggestion(childName, names, true));
            continue;
        }
        // The whole entry is dropped, so its other keys are neither applied nor checked.
        if (member(list[i], "from")) {
            b.problem(text, childPointer(eat, "from"),
                      "object " + inQuotes(path + "/" + childName) +
                          ", \"from\": a change cannot remake a template's child from another "
                          "template; list a new child under \"addChildren\"");
            continue;
        }
        // Recursion lets a change reach any depth: under "Car", an entry for "Wheel" continues
        // with path "Car/Wheel". The name of the outer template is kept for messages.
        change(*child, list[i], text, eat, path + "/" + childName, scope, what);
    }
}

// An entry that cannot be resolved is reported and left out, and the rest are still added.
// Pointers use the position in the written list, which can differ from the position in the object.
void SceneBuilder::Resolver::append(ObjectDef& out, const std::string& key, const Json& value,
                                    const SceneText& text, const std::string& at, const std::string& path,
                                    const Scope* scope) {
    bool components = key == "components" || key == "addComponents";
    if (!list(value, text, at, path, key, components ? "a list of components" : "a list of objects")) return;
    for (size_t i = 0; i < value.size(); ++i) {
        if (!components) {
            if (auto c = object(value[i], text, childPointer(at, i), path, scope))
                out.children.push_back(std::move(c));
        } else if (auto c = component(value[i], text, childPointer(at, i), path, scope)) {
            out.components.push_back(std::move(*c));
        }
    }
}

// Reports a value that is no array and returns false so the caller skips it. An empty array passes
// and changes nothing.
bool SceneBuilder::Resolver::list(const Json& value, const SceneText& text, const std::string& at,
                                  const std::string& path, const std::string& key,
                                  const std::string& expected) {
    if (value.is_array()) return true;
    b.problem(text, at,
              "object " + inQuotes(path) + ", " + inQuotes(key) + ": expected " + expected + ", got " +
                  describeJson(value));
    return false;
}

// Returns nullptr after any failure, and object() then keeps a bare object. The caller does not
// own the template returned.
const FileTemplate* SceneBuilder::Resolver::find(const Json& from, const SceneText& text,
                                                 const std::string& at, const std::string& path) {
    std::string who = "object " + inQuotes(path) + ", \"from\": ";
    if (!from.is_string()) {
        b.problem(text, at, who + "expected a template name, got " + describeJson(from));
        return nullptr;
    }
    std::string ref = from.get<std::string>(), name = ref, file = "this file's \"templates\"";
    // Declared out here so that the locked table stays alive through the search and the
    // suggestions, not just inside the branch that locks it.
    std::shared_ptr<const TemplateTable> own;
    const TemplateTable* table = nullptr;
    bool sharedBroken = false;
    // "ui/Button" splits into the file "ui" and the template "Button". Without a slash, the
    // templates belonging to the text that holds this "from" are searched.
    if (size_t slash = ref.find('/'); slash != std::string::npos) {
        std::string shared = ref.substr(0, slash);
        name = ref.substr(slash + 1);
        const TemplateFile* f = b.library_ ? b.library_->shared(shared) : nullptr;
        if (!f) {
            std::vector<std::string> files =
                b.library_ ? b.library_->sharedNames() : std::vector<std::string>{};
            b.problem(text, at,
                      who + "there is no shared template file " +
                          (b.library_ ? b.library_->sharedPath(shared) : "templates/" + shared + ".json") +
                          suggestion(shared, files, true) +
                          (files.empty() ? "; shared templates live in scenes/templates/NAME.json" : ""));
            return nullptr;
        }
        // The file's own mistakes are copied into the builder's list at its first use, and
        // reported_ keeps later uses from repeating them. Templates that it does hold remain
        // usable.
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
    // The default iterator is a mere placeholder: the tests below look at the table before
    // comparing it.
    auto it = table ? table->find(name) : TemplateTable::const_iterator{};
    if (table && it == table->end() && sharedBroken) return nullptr;  // its mistakes are listed
    if (!table || it == table->end()) {
        std::vector<std::string> names;
        if (table)
            for (auto& [n, t] : *table) names.push_back(n);
        b.problem(
            text, at,
            who + "there is no template " + inQuotes(name) + " in " + file + suggestion(name, names, true));
        return nullptr;
    }
    const FileTemplate* t = it->second.get();
    // Compares templates by address, so equal names in different files do not count as a loop. The
    // message starts at the first occurrence: with Car, Wheel and Rim on the chain and Rim made
    // from "Wheel", i is 1 and it reads "Wheel -> Rim -> Wheel". Stopping here, before the caller
    // extends the chain, is what ends the recursion.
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

}  // namespace engine
