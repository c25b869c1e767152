// Builds objects from their scene-file definitions into an engine, in two passes: first every
// object and component (so references may point forward), then every field. Mistakes are
// collected, each naming the file, line, object, component and field, rather than stopping at
// the first. Used for scenes and for the copies of a file's templates.
//
// An object may be made "from" a template (of the same file, or of a shared file under
// scenes/templates) and change some of it. Before anything is built, each definition is
// resolved into one tree that records, for every value, the file and place it was written, so
// a value that came from a template is reported at the template's line and an override at the
// override's. No JSON is copied.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/JsonLines.h"
#include "engine/scene/Registry.h"

namespace engine {

class FileTemplate;
using TemplateTable = std::map<std::string, std::shared_ptr<const FileTemplate>>;

// The text of a parsed scene file, shared with the templates built from it.
struct SceneText {
    std::string display;  // the file's path, as messages name it
    std::string text;
    Json doc;
    JsonLines lines;
    std::weak_ptr<const TemplateTable> templates;         // the file's own
    std::string where(const std::string& pointer) const;  // "FILE:LINE: " (or "FILE: ")
};

// A read file: its text, its templates, and its mistakes as a whole (syntax, top-level keys).
struct TemplateFile {
    std::shared_ptr<SceneText> text;
    std::shared_ptr<TemplateTable> templates = std::make_shared<TemplateTable>();
    std::vector<std::string> problems;
};

// The shared template files, scenes/templates/NAME.json, named in "from" as "NAME/Template".
class TemplateLibrary {
public:
    virtual ~TemplateLibrary() = default;
    // Read when first asked for; nullptr when there is no such file.
    virtual const TemplateFile* shared(const std::string& name) = 0;
    virtual std::vector<std::string> sharedNames() const = 0;
    virtual std::string sharedPath(const std::string& name) const = 0;  // as messages name it
};

class SceneBuilder : public ResolveContext {
public:
    SceneBuilder(Engine& engine, const Assets& assets, std::shared_ptr<TemplateLibrary> library);
    ~SceneBuilder() override;

    // Pass 1 for one object definition (and its subtree) written at `pointer` of `text`;
    // nullptr when it cannot be made.
    GameObject* createObject(const Json& def, const SceneText& text, const std::string& pointer,
                             GameObject* parent);
    // Pass 2: every field of every component created so far.
    void setFields();

    std::vector<std::string> problems;

    // The places in other files' text (shared templates) whose mistake is already listed; by
    // default this builder's own. The start-up check shares one set among all its builders.
    using ReportedPlaces = std::set<std::pair<const SceneText*, std::string>>;
    void shareReportedPlaces(ReportedPlaces& places) { reportedPlaces_ = &places; }

    Registry& registry() override { return engine_.registry(); }
    Engine* engine() override { return &engine_; }
    const Assets& assets() override { return assets_; }
    GameObject* object(const std::string& path) override;
    std::shared_ptr<const ObjectTemplate> objectTemplate(const std::string& name) override;

    // The resolved form of a definition; public for the resolver's helpers only.
    struct Scope;
    // A value and where it was written: the member `key` of the value at `base`. The pointer
    // is pieced together only for a message, so the tree holds one string per object and
    // component rather than one per value.
    struct Src {
        const Json* value = nullptr;
        const SceneText* text = nullptr;
        const std::string* base = nullptr;
        const std::string* key = nullptr;
        const Scope* scope = nullptr;  // the template whose text this is, if any
        std::string pointer() const { return childPointer(*base, *key); }
    };
    struct ComponentDef {
        Src type;  // where the type was written
        std::string typeName;
        std::map<std::string, Src> keys;  // "enabled" and the fields; an override replaces
    };
    struct ObjectDef {
        std::string name;
        std::map<std::string, Src> keys;  // "active", the transform, and any unknown key
        std::vector<ComponentDef> components;
        std::vector<std::unique_ptr<ObjectDef>> children;
        std::vector<Scope*> scopes;  // the templates this object is made from
    };
    // Inside a template's text, the template's name stands for the object made from it.
    struct Scope {
        std::string name;
        GameObject* object = nullptr;
    };

private:
    struct Pending {
        Ref<Component> component;
        const ComponentDef* def;
        std::string where;  // object "PATH", component TYPE
    };
    struct Resolver;

    void problem(const SceneText& text, const std::string& pointer, const std::string& what);
    void problem(const Src& at, const std::string& what) { problem(*at.text, at.pointer(), what); }
    GameObject* make(const ObjectDef& def, GameObject* parent);
    void placeObject(GameObject& o, const ObjectDef& def, const std::string& path);
    void createComponent(GameObject& o, const ComponentDef& def, const std::string& path);
    void setField(const Pending& p, Component& c, const std::string& key, const Src& value);
    void fieldProblem(const Pending& p, const std::string& key, const Src& value, const std::string& message);

    Engine& engine_;
    const Assets& assets_;
    std::shared_ptr<TemplateLibrary> library_;
    std::vector<std::unique_ptr<ObjectDef>> defs_;  // kept for pass 2
    std::deque<Scope> scopes_;
    std::deque<std::string> pointers_;           // the bases of the tree's values
    std::vector<const TemplateFile*> reported_;  // shared files whose own mistakes are listed
    const SceneText* home_ = nullptr;            // the text of the first object built
    std::vector<std::string> typeNames_;         // the registry's, for suggestions
    ReportedPlaces ownReportedPlaces_;
    ReportedPlaces* reportedPlaces_ = &ownReportedPlaces_;
    std::vector<Pending> pending_;
    const Src* current_ = nullptr;  // the value pass 2 is setting
    // Paths from the top of this build (a template's copy answers to "Template/Child").
    std::map<std::string, Ref<GameObject>> own_;
    std::map<const GameObject*, std::string> ownPaths_;
};

// A template of a scene file: copies are built from its definition, like the scene's objects.
class FileTemplate : public ObjectTemplate {
public:
    FileTemplate(std::string name, std::string pointer, std::shared_ptr<const SceneText> text,
                 std::shared_ptr<TemplateLibrary> library);
    const std::string& name() const override { return name_; }
    // Throws SceneLoadError listing every mistake of the definition.
    GameObject& build(Engine& engine, GameObject* parent) const override;
    // The same, collecting the mistakes instead (the start-up check).
    void check(Engine& engine, const Assets& assets, std::vector<std::string>& problems,
               SceneBuilder::ReportedPlaces* reported = nullptr) const;

    const SceneText& text() const { return *text_; }
    const std::string& pointer() const { return pointer_; }
    const Json& definition() const;

private:
    std::string name_;
    std::string pointer_;
    std::shared_ptr<const SceneText> text_;
    std::weak_ptr<TemplateLibrary> library_;  // weak: the library's own templates hold it
};

}  // namespace engine
