// The parts of the type table that need the fields' definition: making and dropping types,
// finding and copying fields. The lookups are in engine/core/TypeInfo.cpp; field codecs live
// in Codecs.cpp.
#include "engine/scene/Registry.h"

namespace engine {

namespace {

void copyDeclaredFields(const TypeDesc& type, const Component& from, Component& to, const CloneMap& map) {
    for (const FieldDesc& f : type.fields)
        if (f.copy) f.copy(from, to, map);
}

}  // namespace

TypeDesc::TypeDesc() = default;
TypeDesc::~TypeDesc() = default;

Registry::Registry() = default;
Registry::~Registry() = default;

TypeDesc& Registry::addType(std::string name, std::type_index type) {
    if (byName_.count(name)) throw Error("component type \"" + name + "\" is registered twice");
    auto desc = std::make_unique<TypeDesc>();
    desc->name = name;
    desc->cppType = type;
    desc->copier = &copyDeclaredFields;
    TypeDesc& d = *desc;
    types_.push_back(std::move(desc));
    byName_[name] = &d;
    byType_.emplace(type, &d);
    return d;
}

const FieldDesc* TypeDesc::field(std::string_view n) const {
    for (const FieldDesc& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

void Registry::resetStatics() const {
    for (const auto& type : types_) {
        for (const FieldDesc& f : type->fields)
            if (f.reset) f.reset();
        for (const auto& reset : type->stateResets) reset();
    }
}

}  // namespace engine
