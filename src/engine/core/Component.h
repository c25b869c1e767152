// Component: behaviour attached to a GameObject. The engine calls the lifecycle callbacks below
// in the order docs/engine.md fixes (Lifecycle callbacks: create, enable, start, fixed, update,
// late, disable, destroy, focus) and the pointer callbacks when input reaches the object.
// Override only what a component needs.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Engine;
class GameObject;
class Log;
struct TypeDesc;

// The per-frame callbacks a component type overrides. The fixed, update and late passes walk
// only the components whose type has that pass's callback, so a component that only reacts
// (to a press, a scheduled call) costs those passes nothing.
namespace perFrame {
inline constexpr uint8_t kFixed = 1, kUpdate = 2, kLate = 4, kAll = kFixed | kUpdate | kLate;
}

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override = default;

    // --- lifecycle (docs/engine.md, Lifecycle callbacks; the create callback is awake)
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationFocus(bool /*focused*/) {}

    // --- pointer callbacks (interface elements and 2D colliders)
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
    // True when this component takes interface pointer events (the event system walks up from
    // the element under the finger to the first object with such a component).
    virtual bool handlesPointer() const { return false; }

    GameObject& gameObject() const { return *object_; }
    bool hasObject() const { return object_ != nullptr; }  // false until added to an object
    Engine& engine() const;
    Log& log() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);  // runs enable/disable inside the call
    // Live: enabled and its object active in hierarchy.
    bool isLive() const;

    // The registered type name ("GamePlayManager"), or the C++ name for unregistered types.
    std::string typeName() const;
    const TypeDesc* type() const { return type_; }

    // --- delayed routines (stopped for good when the object is deactivated or destroyed)
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // --- calls scheduled by name: operation `op` of this component's registered type
    void invoke(const std::string& op, float seconds);
    void cancelInvoke(const std::string& op);
    void cancelInvoke();
    bool isInvoking(const std::string& op) const;

    // Engine-internal state; not for game code.
    struct Internal {
        bool created = false;
        bool started = false;
        bool live = false;       // enable has run and disable has not
        bool destroyed = false;  // destruction scheduled
        bool startPending = false;
        bool destroyCalled = false;  // onDestroy has run (or was skipped: never created)
        // Slots in the engine's lists of live components: every live one, then the fixed,
        // update and late passes (-1 when not in that list).
        int liveSlots[4] = {-1, -1, -1, -1};
        uint8_t perFrame = perFrame::kAll;  // the per-frame callbacks its type has
        int typeSlot = -1;                  // slot in the engine's live list of its concrete type
        int routines = 0;                   // running routines started on this component
        int invokes = 0;                    // scheduled calls not yet fired or cancelled
    };
    Internal& internal() { return internal_; }
    void attach(GameObject& object, const TypeDesc* type) {
        object_ = &object;
        type_ = type;
    }
    void setEnabledFlagOnly(bool enabled) { enabled_ = enabled; }  // for loaders: no callbacks

private:
    GameObject* object_ = nullptr;
    const TypeDesc* type_ = nullptr;
    bool enabled_ = true;
    Internal internal_;
};

// The per-frame callbacks T (or a base between it and Component) overrides, found at compile
// time. A callback the check cannot see (declared private, say) counts as there.
template <class T>
constexpr uint8_t perFrameCallbacksOf() {
    using None = void (Component::*)();
    uint8_t out = 0;
    if constexpr (requires { &T::fixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), None>) out |= perFrame::kFixed;
    } else {
        out |= perFrame::kFixed;
    }
    if constexpr (requires { &T::update; }) {
        if constexpr (!std::is_same_v<decltype(&T::update), None>) out |= perFrame::kUpdate;
    } else {
        out |= perFrame::kUpdate;
    }
    if constexpr (requires { &T::lateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::lateUpdate), None>) out |= perFrame::kLate;
    } else {
        out |= perFrame::kLate;
    }
    return out;
}

}  // namespace engine
