// The resolver of object definitions: from a definition and the templates it is made "from"
// to one tree of values, each with the file and place it was written. Private to the scene
// builder (SceneBuilder.cpp and TemplateResolver.cpp).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/NameSuggest.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

namespace sceneDef {
// Names and paths come from the file and may be of any length: a message shows a bounded part.
inline std::string inQuotes(const std::string& s) {
    return quotedName(s);
}
// The member `key` of an object; nullptr when absent or `j` is no object.
const Json* member(const Json& j, const char* key);
const Json* stringMember(const Json& j, const char* key);  // only when it is a string
}  // namespace sceneDef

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
                                      const std::string* name = nullptr);
    std::optional<ComponentDef> component(const Json& def, const SceneText& text, const std::string& pointer,
                                          const std::string& path, const Scope* scope);
    // A written-out object: its keys, components and children as they stand.
    void fill(ObjectDef& out, const Json& def, const SceneText& text, const std::string& pointer,
              const std::string& path, const Scope* scope);

    // The keys of an object made from a template (or of one of its children) laid over what the
    // template made: values replace, "components" and "children" change what is there, and
    // "addComponents" and "addChildren" add. `what` names the template in messages.
    void change(ObjectDef& out, const Json& def, const SceneText& text, const std::string& pointer,
                const std::string& path, const Scope* scope, const std::string& what);
    // "components" of a change: each entry changes the template's next component of its type.
    void changeComponents(ObjectDef& out, const Json& list, const SceneText& text, const std::string& at,
                          const std::string& path, const Scope* scope, const std::string& what);
    // "children" of a change: each entry changes the template's child of its name.
    void changeChildren(ObjectDef& out, const Json& list, const SceneText& text, const std::string& at,
                        const std::string& path, const Scope* scope, const std::string& what);
    // A list of new components ("components" written out, "addComponents") or new children
    // ("children", "addChildren") appended to `out`.
    void append(ObjectDef& out, const std::string& key, const Json& list, const SceneText& text,
                const std::string& at, const std::string& path, const Scope* scope);

    const std::string* keep(const std::string& pointer) { return &b.pointers_.emplace_back(pointer); }
    bool list(const Json& value, const SceneText& text, const std::string& at, const std::string& path,
              const std::string& key, const std::string& expected);
    // The template "from" names: "Name" in this file's templates, "file/Name" in
    // scenes/templates/file.json.
    const FileTemplate* find(const Json& from, const SceneText& text, const std::string& at,
                             const std::string& path);
};

}  // namespace engine
