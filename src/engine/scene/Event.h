// Event: a list of bindings from the scene (a target component, an operation name and an
// optional argument), like a button's click list, plus listeners added from code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class Engine;

struct EventBinding {
    Ref<Component> target;
    std::string op;
    Arg arg;
    // Set by the scene loader, so a binding whose target is gone can still be named in the
    // warning ("UiGameplay on Canvas/Inhale") and reported to that engine's log.
    std::string targetName;
    Engine* engine = nullptr;
};

class Event {
public:
    std::vector<EventBinding> bindings;

    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // Runs the bindings in order, then the listeners. A failing binding is logged (through the
    // engine's guarded call) and the rest still run. A binding whose target is gone is skipped
    // with a warning.
    void invoke() const;

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
