// Component: the enabled flag and the links to its object and engine. Routines and scheduled
// calls live in Routines.cpp.
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Check.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineImpl.h"
#include "engine/core/TypeInfo.h"

namespace engine {

std::string demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

Engine& Component::engine() const {
    if (!SMOULDER_CHECK(object_, typeName() + ": engine() before the component is on an object; add it with "
                                              "addComponent first"))
        throw Error(typeName() + " is not on an object yet");
    return object_->engine();
}

Log& Component::log() const {
    return engine().log();
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // In these states only the flag changes and no callback runs here; an object still being built
    // gets its callbacks when the build activates it.
    if (!object_ || object_->internal().building || internal_.destroyed || !object_->activeInHierarchy())
        return;
    Engine::Impl& impl = engine().impl();
    if (enabled) {
        impl.createComponent(*this);
        // Tested again because code run by createComponent may have disabled the component or
        // deactivated its object.
        if (enabled_ && object_->activeInHierarchy()) impl.makeLive(*this);
    } else {
        impl.makeNotLive(*this);
    }
}

bool Component::isLive() const {
    return internal_.live;
}

std::string Component::typeName() const {
    if (type_) return type_->name;
    // Unregistered types print as their class name, without namespaces.
    std::string name = demangle(typeid(*this).name());
    // "a::b::Door" becomes "Door". Template names stay whole, since the last "::" may lie inside
    // the arguments: "a::Box<b::Item>" would be cut to "Item>".
    if (name.find('<') == std::string::npos)
        if (size_t colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace engine
