// Builds objects from their scene-file definitions into an engine, in two passes: first every
// object and component (so references may point forward), then every field. Mistakes are
// collected, each naming the file, line, object, component and field, rather than stopping at
// the first. Used for scenes and for the copies of a file's templates.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/JsonLines.h"
#include "engine/scene/Registry.h"

namespace engine {

// The text of a parsed scene file, shared with the templates built from it.
struct SceneText {
    std::string display;  // the file's path, as messages name it
    std::string text;
    Json doc;
    JsonLines lines;
    std::string where(const std::string& pointer) const;  // "FILE:LINE: " (or "FILE: ")
};

class FileTemplate;
using TemplateTable = std::map<std::string, std::shared_ptr<const FileTemplate>>;

class SceneBuilder : public ResolveContext {
public:
    SceneBuilder(Engine& engine, const Assets& assets, std::shared_ptr<const SceneText> text,
                 std::shared_ptr<const TemplateTable> templates);

    // Pass 1 for one object definition (and its subtree); nullptr when it cannot be made.
    GameObject* createObject(const Json& def, const std::string& pointer, GameObject* parent);
    // Pass 2: every field of every component created so far.
    void setFields();
    void problem(const std::string& pointer, const std::string& text) {
        problems.push_back(text_->where(pointer) + text);
    }

    std::vector<std::string> problems;

    Registry& registry() override { return engine_.registry(); }
    Engine* engine() override { return &engine_; }
    const Assets& assets() override { return assets_; }
    GameObject* object(const std::string& path) override;
    std::shared_ptr<const ObjectTemplate> objectTemplate(const std::string& name) override;

private:
    struct Pending {
        Ref<Component> component;
        const Json* def;
        std::string pointer;
        std::string where;  // object "PATH", component TYPE
    };

    void placeObject(GameObject& o, const Json& def, const std::string& pointer, const std::string& path);
    void createComponents(GameObject& o, const Json& list, const std::string& pointer,
                          const std::string& path);
    void createComponent(GameObject& o, const Json& def, const std::string& pointer, const std::string& path);
    void setField(const Pending& p, Component& c, const std::string& key, const Json& value);
    void fieldProblem(const Pending& p, const std::string& key, const std::string& message);

    Engine& engine_;
    const Assets& assets_;
    std::shared_ptr<const SceneText> text_;
    std::shared_ptr<const TemplateTable> templates_;
    std::vector<Pending> pending_;
    // Paths from the top of this build (a template's copy answers to "Template/Child").
    std::map<std::string, Ref<GameObject>> own_;
    std::map<const GameObject*, std::string> ownPaths_;
};

// A template of a scene file: copies are built from its definition, like the scene's objects.
class FileTemplate : public ObjectTemplate {
public:
    FileTemplate(std::string name, std::string pointer, std::shared_ptr<const SceneText> text,
                 std::weak_ptr<const TemplateTable> table);
    const std::string& name() const override { return name_; }
    // Throws SceneLoadError listing every mistake of the definition.
    GameObject& build(Engine& engine, GameObject* parent) const override;
    // The same, collecting the mistakes instead (the start-up check).
    void check(Engine& engine, const Assets& assets, std::vector<std::string>& problems) const;

private:
    std::string name_;
    std::string pointer_;
    std::shared_ptr<const SceneText> text_;
    std::weak_ptr<const TemplateTable> table_;
};

}  // namespace engine
