// The engine's private state: object ownership, the list of live components each pass walks,
// pending starts and destructions, routines and scheduled calls. Only src/engine/core includes it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

struct OpDesc;
class CloneMap;

// Per-object engine bookkeeping.
struct GameObject::Internal {
    size_t slot = 0;         // index in Engine::Impl::owned
    bool survives = false;   // root marked to survive scene loads
    bool destroyed = false;  // this object or an ancestor is scheduled for destruction
    bool hidden = false;     // old scene while the next one is being built
    bool building = false;   // made by a build not yet activated: its changes run no callbacks
};

struct RoutineRecord {
    uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle handle;
    double due = 0.0;       // game time at which it may resume
    int64_t waitFrame = 0;  // frame in which the wait began: never resumed in that frame
    bool running = false;   // its body is on the stack right now: never destroy it then
    bool dead = false;
};

struct InvokeRecord {
    uint64_t seq = 0;
    Component* owner = nullptr;
    const OpDesc* op = nullptr;
    double due = 0.0;
    int64_t frame = 0;  // scheduling frame: never fired in it
    bool dead = false;
};

// Something scheduled for destruction at the destruction step: an object subtree or one component.
struct PendingDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
};

struct Engine::Impl {
    explicit Impl(Engine& e) : engine(e) {}

    Engine& engine;
    std::vector<std::unique_ptr<GameObject>> owned;
    std::vector<GameObject*> roots;  // creation order (hidden ones included)

    // Live components in the order they became live: every one (focus goes to them), and for
    // each per-frame pass the ones whose type has its callback, so a pass walks only those.
    // Leaving ones are nulled and squeezed out between passes, so a pass can walk a list by
    // index while callbacks change it.
    enum Pass : size_t { everyLive, fixedPass, updatePass, latePass, listCount };
    struct LiveList {
        std::vector<Component*> items;
        size_t holes = 0;
    };
    LiveList lists[listCount];
    size_t passSize(Pass pass) const { return lists[pass].items.size(); }
    void enlist(Component& c);
    void delist(Component& c);
    std::vector<std::unique_ptr<LiveTypeList>> liveTypes;
    std::unordered_map<std::type_index, LiveTypeList*> liveTypeIndex;
    void addLiveOfType(Component& c);
    void removeLiveOfType(Component& c);
    std::vector<Ref<Component>> pendingStarts;
    std::vector<PendingDestroy> pendingDestroys;
    std::vector<EngineSystem*> systems;

    std::vector<RoutineRecord> routines;
    uint64_t nextRoutineId = 1;
    std::vector<InvokeRecord> invokes;
    uint64_t nextInvokeSeq = 1;
    std::vector<size_t> dueScratch;

    std::optional<int> pendingScene;
    std::optional<bool> pendingFocus;
    bool launchFocusPending = false;
    // Objects created while building (a scene or a copy), so a failed build can be undone.
    std::vector<Ref<GameObject>>* buildLog = nullptr;

    // --- lifecycle (Lifecycle.cpp)
    void activateTree(GameObject& object);
    void deactivateTree(GameObject& object);
    void makeLive(Component& c);
    void makeNotLive(Component& c);
    void createComponent(Component& c);
    void flushStarts();
    void squeezeLive();
    template <class Fn>
    void forEachLive(Pass pass, const char* callback, size_t bound, Fn&& fn);
    void requestDestroy(GameObject& object);
    void requestDestroy(Component& c);
    void processDestroys();
    void eraseObject(GameObject& object);  // no callbacks
    void forgetComponent(Component& c);    // drops every engine reference to c, no callbacks
    void detach(GameObject& object);
    void attach(GameObject& object, GameObject* parent);
    GameObject& copyTree(const GameObject& original, GameObject* parent, CloneMap& map,
                         std::vector<std::pair<const Component*, Component*>>& pairs);

    // --- routines and scheduled calls (Routines.cpp)
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutine(const Component& owner, uint64_t id);
    void stopRoutinesOf(const Component& owner);
    void killRoutine(RoutineRecord& r);
    void resumeRoutine(size_t index);
    void resumeDueRoutines();
    void cancelInvokesOf(const Component& owner, const std::string* op);
    void fireDueInvokes();
    bool isDue(double due, int64_t frame) const;

    // --- scenes (Engine.cpp)
    void switchScene(int index);
    void unloadOldScene();
    void deliverFocus(bool focused);
};

// Walks the pass's components that were live when the pass began (the first `bound` slots) and
// have started: one that becomes live during a pass gets that pass from the next frame on.
template <class Fn>
void Engine::Impl::forEachLive(Pass pass, const char* callback, size_t bound, Fn&& fn) {
    const std::vector<Component*>& items = lists[pass].items;
    for (size_t i = 0; i < bound && i < items.size(); ++i) {
        Component* c = items[i];
        if (c && c->internal().started) engine.guarded(*c, callback, [&] { fn(*c); });
    }
}

std::string demangle(const char* name);

}  // namespace engine
