// Engine: owns the objects of the loaded scene and of the survivors, runs one frame at a time in
// the fixed order of docs/engine.md (The frame order), and hands the game its services (log,
// settings, device, input, time, scene loads, the main-thread queue). It knows no window,
// renderer or SDL: the backends drive frame() and plug into the EngineSystem hooks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

// The pieces of the engine's surface, one type (or one interface with its plain form) a file.
// Including Engine.h brings them all.
#include "engine/core/Device.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/FrameClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Random.h"
#include "engine/core/SceneProvider.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"

namespace engine {

class Registry;
class SettingsStore;
class Assets;

struct EngineConfig {
    double fixedStep = 0.02;
    double maxDelta = 1.0 / 3.0;
};

class Engine {
public:
    Engine(Registry& registry, SettingsStore& settings, Device& device, EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- services
    Registry& registry() { return registry_; }
    SettingsStore& settings() { return settings_; }
    Device& device() { return device_; }
    Log& log() { return log_; }
    Input& input() { return input_; }
    const Time& time() const { return time_; }
    WallClock& clock() { return clock_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    Random& random() { return random_; }
    Assets* assets() const { return assets_; }
    void setAssets(Assets* assets) { assets_ = assets; }

    // --- the frame
    // Runs one frame of `realDelta` seconds: the steps of docs/engine.md (The frame order), the
    // drawing step only when `render` is true.
    void frame(double realDelta, bool render = true);
    void setTimeScale(float scale);  // takes effect from the next frame (Time and frame deltas)
    float timeScale() const { return pendingTimeScale_; }
    void addSystem(EngineSystem* system);  // not owned
    void removeSystem(EngineSystem* system);

    // --- scenes
    void setSceneProvider(SceneProvider* provider) { provider_ = provider; }
    // Request: takes effect at the start of the next frame; the last request of a frame wins.
    // An index with no scene logs an error and keeps the current scene.
    void loadScene(int index);
    int sceneIndex() const { return sceneIndex_; }  // -1 before the first load
    // Builds scene `index` through the provider without running any callback, then removes it
    // again without callbacks: the start-up check of the scene files. Throws what build throws.
    void checkScene(int index);
    bool isBuildingScene() const { return building_; }
    // Root objects of the loaded scene and the survivors, in creation order.
    std::vector<GameObject*> roots() const;
    GameObject* find(const std::string& path) const;  // "Canvas/MainPanel"; nullptr if none
    // Every live-or-not component of type T in the loaded scene and survivors.
    template <class T>
    std::vector<T*> findAll() const;

    // --- objects
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject& instantiate(const ObjectTemplate& definition, GameObject* parent = nullptr);
    void destroy(GameObject& object);  // deleted at the destruction step (Scene loads and survivors)
    void destroy(Component& component);
    void dontDestroyOnLoad(GameObject& object);  // root objects only (Scene loads and survivors)
    bool survivesLoads(const GameObject& object) const;

    // --- focus (delivered at the focus step of the next frame: docs/engine.md, Focus)
    void setFocus(bool focused);
    bool hasFocus() const { return focused_; }

    // Runs fn as a component callback: a throw is caught and logged with the component's type,
    // its object's path and the callback name, and the frame goes on.
    template <class Fn>
    void guarded(Component& component, const char* callback, Fn&& fn);
    void reportFailure(const Component& component, const char* callback, const std::string& what);

    // --- per-engine state of what plugs into this engine (the platform's services, the media
    // systems' shared tables...): at most one object of each type, found by that type. Slots are
    // destroyed with the engine after its objects, newest first, so an object's last callbacks
    // can still reach them. Finding a slot, set or not, is one indexed read, however many there
    // are: the frame asks for some several times (the pause), and a headless frame is short.
    template <class T>
    T* slot() const;
    // Puts `value` in T's slot, replacing (and destroying) what was there; returns it.
    template <class T>
    T& setSlot(std::unique_ptr<T> value);

    // Engine-internal.
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    Registry& registry_;
    SettingsStore& settings_;
    Device& device_;
    Assets* assets_ = nullptr;
    Log log_;
    Input input_;
    Time time_;
    WallClock clock_;
    MainThreadQueue mainThread_;
    Random random_;
    SceneProvider* provider_ = nullptr;
    int sceneIndex_ = -1;
    bool building_ = false;
    bool focused_ = true;
    float pendingTimeScale_ = 1.0f;
    EngineConfig config_;
    FrameClock gameClock_, realClock_;
    int64_t fixedSteps_ = 0;
    std::unique_ptr<Impl> impl_;
    struct Slot {
        size_t index;                 // the type's, see slotIndex()
        std::shared_ptr<void> value;  // type-erased owner; deletes as the T it was made from
    };
    std::vector<Slot> slots_;          // in the order they were set
    std::vector<void*> slotsByIndex_;  // each type's slot value at its index, or null
    // A number of its own for each slot type of the program, the same for a type whose
    // type_info another shared object copied, so no lookup compares types. Thread-safe.
    static size_t slotIndex(const std::type_info& type);
    template <class T>
    static size_t slotIndexOf() {
        static const size_t index = slotIndex(typeid(T));
        return index;
    }
    friend class BuildScope;
    void collect(std::vector<Component*>& out) const;
    void pausedFrame(bool render, bool drained);

public:
    // One list of live components per concrete type, so systems find the live animators,
    // cameras or colliders without walking the scene every frame.
    struct LiveTypeList {
        const std::type_info* type;
        std::vector<Component*> items;
        // Whether this list's concrete type is a T, for the T asked so far: systems ask every
        // frame, and a dynamic_cast per list and frame was most of a headless frame's cost.
        // Asked on the main thread only, with `items` not empty.
        template <class T>
        bool holds() const;
        mutable std::vector<std::pair<const std::type_info*, bool>> holds_ = {};  // by holds()
    };
    const std::vector<std::unique_ptr<LiveTypeList>>& liveTypeLists() const;
    // The live components of type T or a type derived from it. Within one concrete type they
    // come in the order they became live, except that one leaving swaps the last into its place.
    template <class T>
    void liveOf(std::vector<T*>& out) const;
    template <class T>
    T* firstLive() const;
};

template <class T>
T* Engine::slot() const {
    const size_t index = slotIndexOf<T>();
    return index < slotsByIndex_.size() ? static_cast<T*>(slotsByIndex_[index]) : nullptr;
}

template <class T>
T& Engine::setSlot(std::unique_ptr<T> value) {
    const size_t index = slotIndexOf<T>();
    T& out = *value;
    std::shared_ptr<void> owner(std::shared_ptr<T>(std::move(value)));
    if (slotsByIndex_.size() <= index) slotsByIndex_.resize(index + 1, nullptr);
    slotsByIndex_[index] = &out;
    for (Slot& s : slots_)
        if (s.index == index) {
            s.value = std::move(owner);  // the one replaced goes; lookups find the new one already
            return out;
        }
    slots_.push_back(Slot{index, std::move(owner)});
    return out;
}

template <class T>
std::vector<T*> Engine::findAll() const {
    std::vector<Component*> all;
    collect(all);
    std::vector<T*> out;
    for (Component* c : all)
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

template <class T>
bool Engine::LiveTypeList::holds() const {
    for (const auto& [asked, yes] : holds_)
        if (asked == &typeid(T)) return yes;
    // Every entry of a list has the same concrete type, so one check serves the list for good.
    const bool yes = dynamic_cast<T*>(items.front()) != nullptr;
    holds_.emplace_back(&typeid(T), yes);
    return yes;
}

template <class T>
void Engine::liveOf(std::vector<T*>& out) const {
    out.clear();
    for (const auto& list : liveTypeLists()) {
        if (list->items.empty() || !list->template holds<T>()) continue;
        for (Component* c : list->items) out.push_back(static_cast<T*>(c));
    }
}

template <class T>
T* Engine::firstLive() const {
    for (const auto& list : liveTypeLists())
        if (!list->items.empty() && list->template holds<T>()) return static_cast<T*>(list->items.front());
    return nullptr;
}

template <class Fn>
void Engine::guarded(Component& component, const char* callback, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        reportFailure(component, callback, e.what());
    } catch (...) {
        reportFailure(component, callback, "unknown failure");
    }
}

}  // namespace engine
