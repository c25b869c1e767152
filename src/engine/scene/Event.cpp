// Event::invoke: runs each binding's operation as a guarded component callback, then the
// listeners added from code.
#include "engine/scene/Event.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

void warnGone(const EventBinding& b) {
    std::string what = "event binding skipped: its target " +
                       (b.targetName.empty() ? std::string("component") : b.targetName) +
                       " is gone (operation " + b.op + ")";
    if (b.engine)
        b.engine->log().warning(what);
    else
        std::fprintf(stderr, "[warning] %s\n", what.c_str());
}

void runBinding(const EventBinding& b) {
    Component* target = b.target.get();
    if (!target || !target->hasObject()) {
        warnGone(b);
        return;
    }
    std::string callback = "event " + b.op;
    target->engine().guarded(*target, callback.c_str(), [&] {
        const OpDesc* op = target->type() ? target->type()->op(b.op) : nullptr;
        if (!op) throw Error(target->typeName() + " has no operation \"" + b.op + "\"");
        op->call(*target, b.arg);
    });
}

}  // namespace

void Event::invoke() const {
    // Copies: a binding or listener may change this event while it runs.
    std::vector<EventBinding> bindingsNow = bindings;
    std::vector<std::function<void()>> listenersNow = listeners_;
    for (const EventBinding& b : bindingsNow) runBinding(b);
    for (auto& fn : listenersNow) fn();
}

}  // namespace engine
