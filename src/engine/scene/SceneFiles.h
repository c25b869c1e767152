// The scene files: assets/scenes/<index>-<name>.json, one per scene (format in
// docs/scene-files.md). SceneFiles builds them into the engine on a scene load and checks them
// all at start-up, so a broken file is reported before anything runs.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"

namespace engine {

class Assets;
class Registry;
struct SceneText;
class FileTemplate;
class TemplateLibrary;

// A scene file (or template) that does not build; the message lists every mistake, one a line,
// each as `FILE:LINE: object "PATH", component TYPE, field "NAME": expected ..., got ...`.
class SceneLoadError : public Error {
public:
    SceneLoadError(const std::string& what, std::vector<std::string> problems);
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::vector<std::string> problems_;
};

class SceneFiles : public SceneProvider {
public:
    // Scans assets.root()/scenes; the files are read when first built or checked.
    explicit SceneFiles(const Assets& assets);
    ~SceneFiles() override;

    bool hasScene(int index) const override;
    // Throws SceneLoadError; the engine then leaves nothing of the scene behind.
    void build(Engine& engine, int index) override;
    // Builds every scene file (and every template of a scene file) on a scratch engine with no
    // callbacks, reads every shared template file, and throws one SceneLoadError listing every
    // mistake of every file.
    void checkAll(Registry& registry);

    std::vector<int> indices() const;

    struct Parsed;
    class Shared;

private:
    struct Entry {
        std::filesystem::path file;
        std::string duplicateOf;  // another file with the same index
    };
    const Parsed& parsed(int index);

    const Assets& assets_;
    std::map<int, Entry> entries_;
    std::vector<std::string> scanProblems_;
    std::map<int, std::shared_ptr<Parsed>> parsed_;
    std::shared_ptr<Shared> shared_;  // scenes/templates/*.json
    bool checking_ = false;
    // While checking: places in shared templates whose mistake is listed (once, whoever uses it).
    std::set<std::pair<const SceneText*, std::string>> checkedPlaces_;
};

}  // namespace engine
