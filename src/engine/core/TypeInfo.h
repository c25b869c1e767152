// What the engine core knows of a registered component type: its name, how to make one, its
// operations by name (scheduled calls, button bindings, animation events) and how to copy its
// fields to a copy of a component. The fields themselves, with their scene-file codecs, belong
// to the scene folder (engine/scene/Registry.h), which also fills these in; nothing here pulls
// in a JSON library.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class Component;

// Argument of an operation (button binding, scenario call, animation event).
enum class ArgKind { None, Int, Float, Bool, String };
using Arg = std::variant<std::monostate, int, float, bool, std::string>;
const char* toString(ArgKind kind);

// Maps originals to copies while an object subtree is copied, so references inside the
// subtree point at the copy.
class CloneMap {
public:
    std::unordered_map<const void*, void*> map;
    template <class T>
    T* remap(T* p) const {
        auto it = map.find(static_cast<const void*>(p));
        return it == map.end() ? p : static_cast<T*>(it->second);
    }
};

struct OpDesc {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component& owner, const Arg& arg)> call;  // owner unused for static ops
};

// A field as scene files, scenarios and the trace read and write it (engine/scene/Registry.h).
struct FieldDesc;

struct TypeDesc {
    TypeDesc();
    ~TypeDesc();
    TypeDesc(const TypeDesc&) = delete;
    TypeDesc& operator=(const TypeDesc&) = delete;

    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for types not made from files
    std::vector<FieldDesc> fields;                       // complete where the scene folder is seen
    std::vector<OpDesc> ops;
    uint8_t perFrame = 7;  // the per-frame callbacks the type has (perFrame::k... in Component.h)
    // Class-wide state that no scene file or scenario line reads (a private list of instances),
    // put back with the fields by Registry::resetStatics.
    std::vector<std::function<void()>> stateResets;
    const FieldDesc* field(std::string_view n) const;
    const OpDesc* op(std::string_view n) const;
    // Copies the instance fields of `from` to `to`, a new copy of it, with references into the
    // copied subtree remapped. The fields are the scene folder's, which sets `copier` when it
    // makes the type, so the core calls it without linking the scene code.
    void copyFields(const Component& from, Component& to, const CloneMap& map) const {
        if (copier) copier(*this, from, to, map);
    }
    void (*copier)(const TypeDesc& type, const Component& from, Component& to, const CloneMap& map) = nullptr;
};

template <class T>
class TypeBuilder;

// The component types by name and by C++ type. Types are added through add<T>(), whose fields
// and codecs come with engine/scene/Registry.h.
class Registry {
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    template <class T>
    TypeBuilder<T> add(std::string name);

    const TypeDesc* find(std::string_view name) const;
    const TypeDesc* find(std::type_index type) const;
    std::unique_ptr<Component> create(std::string_view name) const;  // nullptr if unknown
    std::vector<const TypeDesc*> types() const;
    // Puts every registered class-wide field back to the value it held when the process first
    // registered it, before any run changed it: each run (and each test) starts from the same
    // statics. Defined with the fields (engine/scene/Registry.cpp).
    void resetStatics() const;

    TypeDesc& addType(std::string name, std::type_index type);

private:
    std::vector<std::unique_ptr<TypeDesc>> types_;
    std::unordered_map<std::string, TypeDesc*> byName_;
    std::unordered_map<std::type_index, TypeDesc*> byType_;
};

}  // namespace engine
