// Fixtures for the engine core tests: an engine with an in-memory store, a component that
// records its callbacks into a shared log, and a scene provider that builds scenes from code.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Check.h"
#include "engine/core/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/store/SettingsStore.h"

namespace coretest {

// Integers and strings in maps; enough for the engine's needs in tests.
class CoreMemoryStore : public engine::SettingsStore {
public:
    int getInt(const std::string& key, int defaultValue) const override;
    void setInt(const std::string& key, int value) override { ints_[key] = value; }
    bool hasKey(const std::string& key) const override { return ints_.count(key) > 0; }
    void deleteAll() override;
    std::optional<std::string> getString(const std::string& key) const override;
    void setString(const std::string& key, const std::string& value) override { strings_[key] = value; }
    std::map<std::string, int> ints() const override { return ints_; }
    std::map<std::string, std::string> strings() const override { return strings_; }

private:
    std::map<std::string, int> ints_;
    std::map<std::string, std::string> strings_;
};

// Appends "create(name)", "enable(name)", ... to a shared list. Its label defaults to the
// object's name. Hooks let a test act from inside a callback.
class CoreRecorder : public engine::Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    engine::Ref<engine::GameObject> target;  // copied with remapping
    engine::Ref<CoreRecorder> peer;
    std::function<void(CoreRecorder&)> onAwake, onStart, onUpdate, onLate, onFixed, onDisableHook;
    bool recordFrames = false;  // also record fixed/update/late

    void awake() override { note("create", onAwake); }
    void onEnable() override { note("enable", nullptr); }
    void start() override { note("start", onStart); }
    void fixedUpdate() override { frameNote("fixed", onFixed); }
    void update() override { frameNote("update", onUpdate); }
    void lateUpdate() override { frameNote("late", onLate); }
    void onDisable() override { note("disable", onDisableHook); }
    void onDestroy() override { note("destroy", nullptr); }
    void onApplicationFocus(bool focused) override {
        note(focused ? "focus(true)" : "focus(false)", nullptr);
    }
    void Hide() { note("Hide", nullptr); }
    void Boom() { throw engine::Error("boom"); }
    void say(const std::string& what) const;

private:
    void note(const char* what, const std::function<void(CoreRecorder&)>& hook);
    void frameNote(const char* what, const std::function<void(CoreRecorder&)>& hook);
};

// Builds each scene by calling a function the test gives.
class CoreSceneProvider : public engine::SceneProvider {
public:
    std::map<int, std::function<void(engine::Engine&)>> scenes;
    bool hasScene(int index) const override { return scenes.count(index) > 0; }
    void build(engine::Engine& engine, int index) override { scenes.at(index)(engine); }
};

// An engine with a registry (CoreRecorder registered), a provider and a captured log.
struct CoreWorld {
    engine::Registry registry;
    CoreMemoryStore store;
    engine::FixedDevice device;
    std::unique_ptr<engine::Engine> engine;
    CoreSceneProvider scenes;
    std::vector<std::string> journal;
    std::vector<std::string> errors;    // error lines of the engine log
    std::vector<std::string> warnings;  // warning lines

    CoreWorld();
    // An object with a recorder labelled like the object.
    CoreRecorder& object(const std::string& name, engine::GameObject* parent = nullptr, bool active = true,
                         bool enabled = true);
    void frame(int count = 1, double delta = 1.0f / 60.0f);
    // The journal since the last call, then cleared.
    std::vector<std::string> take();
};

// While alive, failed engine checks are collected here instead of failing the test (a test
// that provokes one on purpose).
class CaughtChecks {
public:
    CaughtChecks();
    ~CaughtChecks();
    CaughtChecks(const CaughtChecks&) = delete;
    CaughtChecks& operator=(const CaughtChecks&) = delete;
    std::vector<std::string> messages;

private:
    engine::CheckHandler previous_;
};

// The problems the scene-file check reports for the assets under `root` (empty when the files
// are fine).
std::vector<std::string> sceneFileProblems(const std::filesystem::path& root, engine::Registry& registry);

}  // namespace coretest
