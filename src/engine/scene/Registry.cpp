// The parts of the type table that need the fields' definition. The lookups are in
// engine/core/TypeInfo.cpp; field codecs live in Codecs.cpp.
#include "engine/scene/Registry.h"

namespace engine {

TypeDesc::TypeDesc() = default;
TypeDesc::~TypeDesc() = default;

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

void TypeDesc::copyFields(const Component& from, Component& to, const CloneMap& map) const {
    for (const FieldDesc& f : fields)
        if (f.copy) f.copy(from, to, map);
}

}  // namespace engine
