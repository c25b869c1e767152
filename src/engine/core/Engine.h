// Engine: owns the objects of the loaded scene and of the survivors, runs one frame at a time in
// the fixed order of the engine rules, and hands the game its services (log, settings, device,
// input, time, scene loads, the main-thread queue). It knows no window, renderer or SDL: the
// backends drive frame() and plug into the EngineSystem hooks.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {

class Registry;
class SettingsStore;
class Assets;

// Game and real time of the current frame (rules B2, B3).
struct Time {
    float deltaTime = 0.0f;          // scaled seconds of this frame (also at most 1/3 s)
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame (clamped to 1/3 s)
    double time = 0.0;               // game seconds since start
    double unscaledTime = 0.0;       // real seconds since start (every frame whole, not clamped)
    double fixedTime = 0.0;          // game time of the last fixed step
    float fixedDeltaTime = 0.02f;    // game seconds per fixed step
    float timeScale = 1.0f;          // in force this frame
    int64_t frameCount = 0;          // 1 during the first frame
    // This frame's game seconds before rounding to deltaTime. The simulation's per-frame
    // amounts use deltaTime; clocks that count game time (routine waits, tweens, animation
    // clips) step by this, so they agree with `time` however long the run.
    double exactDeltaTime = 0.0;

    // Whether a clock counting game time has reached `due`. Due times come in float seconds
    // and frame times rarely have an exact binary form (1/50 s), so a sum of whole frames can
    // land a hair either side of the second it means; within a thousandth of this frame counts
    // as there, so a wait of a whole number of frames ends on its frame at every frame rate.
    bool reached(double clock, double due) const { return clock >= due - dueTolerance(); }
    double dueTolerance() const { return exactDeltaTime * 1e-3; }
};

// Device facts, as platform queries the tests and the command line can set.
class Device {
public:
    virtual ~Device() = default;
    virtual int systemMemoryMB() const = 0;
    virtual bool networkReachable() const = 0;
    virtual Vec2 screenSize() const = 0;  // pixels
    // Whether a real accelerometer gives the samples (else keys or the mouse stand in for a shake).
    virtual bool hasAccelerometer() const { return true; }
};

// A Device whose answers are plain values (the headless runner and tests use it; a backend may
// keep it up to date from the real machine).
class FixedDevice : public Device {
public:
    int memoryMB = 4096;
    bool network = true;
    Vec2 screen{540, 960};
    bool accelerometer = true;  // headless runs shake with their own lines, as a sensor would
    int systemMemoryMB() const override { return memoryMB; }
    bool hasAccelerometer() const override { return accelerometer; }
    bool networkReachable() const override { return network; }
    Vec2 screenSize() const override { return screen; }
};

// The local wall clock (date and time), separate from game time; tests move it.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    TimePoint now() const;
    void advance(TimePoint::duration d) { offset_ += d; }
    // Pins the clock to a fixed start (deterministic runs); it then advances only with advance().
    void pin(TimePoint start) {
        pinned_ = true;
        start_ = start;
    }

private:
    bool pinned_ = false;
    TimePoint start_{};
    TimePoint::duration offset_{0};
};

// Pointer and accelerometer state. Backends push raw events; the engine samples them at the
// input step of the frame; game code reads the sampled state.
struct PointerInput {
    enum class Kind { Down, Move, Up };
    Kind kind;
    Vec2 position;  // screen pixels, origin bottom-left
};

class Input {
public:
    // --- backend side (any time between frames)
    void pushPointer(PointerInput e) { pending_.push_back(e); }
    void setAcceleration(Vec3 g) { acceleration_ = g; }

    // --- game side (the state sampled this frame)
    Vec2 pointerPosition() const { return position_; }
    bool pointerWentDown() const { return wentDown_; }  // primary button went down this frame
    bool pointerHeld() const { return held_; }
    bool pointerReleased() const { return released_; }  // released this frame
    Vec3 acceleration() const { return acceleration_; }
    // The raw events of this frame, in order (the interface event system walks them).
    const std::vector<PointerInput>& frameEvents() const { return frame_; }

    void sample();  // engine: moves pending events into this frame's state

private:
    std::vector<PointerInput> pending_;
    std::vector<PointerInput> frame_;
    Vec2 position_{};
    bool wentDown_ = false, held_ = false, released_ = false;
    Vec3 acceleration_{0, 0, -1};
};

// Thread-safe FIFO drained on the main thread once a frame (rule O2).
class MainThreadQueue {
public:
    void post(std::function<void()> fn);
    void drain();  // main thread only; runs what was posted before the call, in arrival order
    // Told the message of a callback that threw during drain (the engine logs it); the
    // remaining callbacks still run.
    void setFailureHandler(std::function<void(const std::string&)> handler) {
        onFailure_ = std::move(handler);
    }

private:
    std::function<void(const std::string&)> onFailure_;
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

// Hooks into the frame for the engine's own subsystems (interface events, colliders, animation,
// tweens, rendering). Called in registration order.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void afterInputSampled(Engine&) {}  // frame step 5: pointer messages to colliders
    virtual void beforeUpdate(Engine&) {}       // step 6, before the queue and update
    // Step 7, after the pending starts and before routines resume: tweens advance here, so a
    // routine waiting a tween's own time finds it at its end value.
    virtual void beforeRoutines(Engine&) {}
    virtual void animate(Engine&) {}  // step 8
    virtual void render(Engine&) {}   // step 11, when the frame renders
    virtual void sceneLoaded(Engine&, int /*index*/) {}
    // Whether its beforeUpdate runs in frames the game is paused in (engine/core/Pause.h): the
    // scenario runner's lines do; the game's own systems do not.
    virtual bool runsWhilePaused() const { return false; }
};

// Builds a scene's objects into the engine (the scene-file loader is one; tests write others).
// build() must create objects without running callbacks (Engine::createObject while building
// does that); throwing leaves nothing behind.
class SceneProvider {
public:
    virtual ~SceneProvider() = default;
    virtual bool hasScene(int index) const = 0;
    virtual void build(Engine& engine, int index) = 0;
};

// A definition of an object subtree that can be copied into the scene (a scene file's template).
class ObjectTemplate {
public:
    virtual ~ObjectTemplate() = default;
    virtual const std::string& name() const = 0;
    virtual GameObject& build(Engine& engine, GameObject* parent) const = 0;
};

// The run's seeded random source: every random choice of a run comes from here, so a seed
// replays it exactly.
class Random {
public:
    explicit Random(uint32_t seed = 1) { reseed(seed); }
    void reseed(uint32_t seed) { state_ = seed ? seed : 0x9E3779B9u; }
    uint32_t next() {  // xorshift32
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float value() { return static_cast<float>(next() >> 8) / 16777216.0f; }  // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * value(); }
    int range(int lo, int hiExclusive) {
        return hiExclusive <= lo ? lo
                                 : lo + static_cast<int>(next() % static_cast<uint32_t>(hiExclusive - lo));
    }

private:
    uint32_t state_ = 1;
};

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
    // Runs one frame of `realDelta` seconds (steps 1 to 10, then 11 when `render` is true).
    void frame(double realDelta, bool render = true);
    void setTimeScale(float scale);  // takes effect from the next frame (B2)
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
    void destroy(GameObject& object);  // deferred to step 10 (E5)
    void destroy(Component& component);
    void dontDestroyOnLoad(GameObject& object);  // root objects only (E3)
    bool survivesLoads(const GameObject& object) const;

    // --- focus (delivered at step 2 of the next frame)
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
    // can still reach them.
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
    // Sums frame times so that a run at a steady rate reads exactly frames times the frame
    // time, as the headless runner and its trace count it, rather than a sum that drifts.
    class FrameClock {
    public:
        double add(double delta) {
            if (delta != delta_) {
                base_ = total_;
                delta_ = delta;
                frames_ = 0;
            }
            ++frames_;
            total_ = base_ + static_cast<double>(frames_) * delta_;
            return total_;
        }

    private:
        double base_ = 0.0, delta_ = 0.0, total_ = 0.0;
        int64_t frames_ = 0;
    };
    FrameClock gameClock_, realClock_;
    int64_t fixedSteps_ = 0;
    std::unique_ptr<Impl> impl_;
    struct Slot {
        std::type_index type;
        std::shared_ptr<void> value;  // type-erased owner; deletes as the T it was made from
    };
    std::vector<Slot> slots_;
    friend class BuildScope;
    void collect(std::vector<Component*>& out) const;
    void pausedFrame(bool render, bool drained);

public:
    // One list of live components per concrete type, so systems find the live animators,
    // cameras or colliders without walking the scene every frame.
    struct LiveTypeList {
        const std::type_info* type;
        std::vector<Component*> items;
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
    for (const Slot& s : slots_)
        if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.value.get());
    return nullptr;
}

template <class T>
T& Engine::setSlot(std::unique_ptr<T> value) {
    T& out = *value;
    std::shared_ptr<void> owner(std::shared_ptr<T>(std::move(value)));
    for (Slot& s : slots_)
        if (s.type == std::type_index(typeid(T))) {
            s.value = std::move(owner);
            return out;
        }
    slots_.push_back(Slot{std::type_index(typeid(T)), std::move(owner)});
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
void Engine::liveOf(std::vector<T*>& out) const {
    out.clear();
    for (const auto& list : liveTypeLists()) {
        // Every entry of a list has the same concrete type, so one check serves the list.
        if (list->items.empty() || !dynamic_cast<T*>(list->items.front())) continue;
        for (Component* c : list->items) out.push_back(static_cast<T*>(c));
    }
}

template <class T>
T* Engine::firstLive() const {
    for (const auto& list : liveTypeLists())
        if (!list->items.empty())
            if (auto* t = dynamic_cast<T*>(list->items.front())) return t;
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
