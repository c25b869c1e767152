// The type table: lookups by name and by C++ type, and operations by name. What needs the
// fields' definition (making and dropping types, copying and finding fields) is in
// engine/scene/Registry.cpp.
#include "engine/core/TypeInfo.h"

#include "engine/core/Component.h"

namespace engine {

// Covers each ArgKind; the return after the switch serves only a value cast from outside the
// enumerators.
const char* toString(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "none";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::String:
            return "string";
    }
    return "none";
}

const OpDesc* TypeDesc::op(std::string_view n) const {
    for (const OpDesc& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

const TypeDesc* Registry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeDesc* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> Registry::create(std::string_view name) const {
    const TypeDesc* d = find(name);
    // An unknown name and a type with an empty create both give nullptr; calling the empty
    // function would throw.
    return d && d->create ? d->create() : nullptr;
}

std::vector<const TypeDesc*> Registry::types() const {
    std::vector<const TypeDesc*> out;
    out.reserve(types_.size());
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

}  // namespace engine
