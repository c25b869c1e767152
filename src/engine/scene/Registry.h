// The component registry: every component type declares its fields and operations here once
// (type name, field name, accessor; operation name, callable). The scene-file loader, the
// scenario runner, the trace, scheduled calls by name and object copies all go through it, so
// no component parses or prints anything itself.
//
//     registry.add<GamePlayManager>("GamePlayManager")
//         .field("isPipe", &GamePlayManager::isPipe)
//         .staticField("instance", &GamePlayManager::instance)
//         .op("OnDownCigret", &GamePlayManager::OnDownCigret);
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/TypeInfo.h"

namespace engine {

using Json = nlohmann::json;
class Assets;
class Engine;
class GameObject;
class ObjectTemplate;

// A field value that does not fit; the message says what was expected ("expected a number, got
// \"abc\""). The loader adds the file, line, object path and field name.
class FieldError : public Error {
public:
    using Error::Error;
};

// Resolves the names inside field values: object paths (from the scene root), asset names and
// template names. Implemented by the scene loader and the scenario runner.
class ResolveContext {
public:
    virtual ~ResolveContext() = default;
    virtual Registry& registry() = 0;
    virtual Engine* engine() = 0;
    virtual const Assets& assets() = 0;
    // nullptr when nothing is at that path.
    virtual GameObject* object(const std::string& path) = 0;
    virtual std::shared_ptr<const ObjectTemplate> objectTemplate(const std::string& name) = 0;
};

// Where a reference or list field leads, for paths like `GamePlayManager.instance.valueToFill`.
struct Target {
    GameObject* object = nullptr;
    Component* component = nullptr;
    bool empty() const { return !object && !component; }
};

struct FieldDesc {
    std::string name;
    std::string expected;  // "a number", "an object path", "a list of sprites"
    bool isStatic = false;
    // `owner` is nullptr for static fields. set throws FieldError.
    std::function<void(Component* owner, const Json& value, ResolveContext& ctx)> set;
    std::function<Json(const Component* owner)> get;
    // Reference fields: the target; list fields: the element at index (nullopt: not followable).
    std::function<std::optional<Target>(const Component* owner, std::optional<int> index)> follow;
    // Instance fields: copies the value to a copy of the component, remapping references.
    std::function<void(const Component& from, Component& to, const CloneMap& map)> copy;
    // Static fields: puts back the value the variable held when first registered (see
    // Registry::resetStatics).
    std::function<void()> reset;
};

// Field codecs: how a C++ member of type M reads from and writes to JSON. Specialised in
// scene/Codecs.h for numbers, strings, vectors, colours, Ref<>, lists, events and assets; other
// modules add their own for their asset types (an animation controller, say).
template <class M, class Enable = void>
struct FieldCodec;

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeDesc& desc) : desc_(desc) {}

    // A public data member.
    template <class M>
    TypeBuilder& field(const char* name, M T::*member);
    // A property through a getter and a setter (engine components' fillAmount, color...).
    template <class M>
    TypeBuilder& property(const char* name, M (T::*getter)() const, void (T::*setter)(M));
    template <class M>
    TypeBuilder& property(const char* name, const M& (T::*getter)() const, void (T::*setter)(const M&));
    // A read-only property (printed and expected, never set); the getter may come from a base.
    template <class M, class B>
    TypeBuilder& readOnly(const char* name, M (B::*getter)() const);
    // A class-wide field.
    template <class M>
    TypeBuilder& staticField(const char* name, M* variable);
    // Class-wide state that is no field (scenes and scenarios never name it) but that
    // Registry::resetStatics puts back like the fields.
    template <class M>
    TypeBuilder& staticState(M* variable);

    TypeBuilder& op(const char* name, void (T::*fn)());
    TypeBuilder& op(const char* name, void (T::*fn)(int));
    TypeBuilder& op(const char* name, void (T::*fn)(float));
    TypeBuilder& op(const char* name, void (T::*fn)(bool));
    TypeBuilder& op(const char* name, void (T::*fn)(const std::string&));
    // A class-wide operation.
    TypeBuilder& staticOp(const char* name, void (*fn)());

    // Copies the fields and operations already registered for base type B.
    template <class B>
    TypeBuilder& inherits(const Registry& registry);

    TypeDesc& desc() { return desc_; }

private:
    TypeDesc& desc_;
};

}  // namespace engine

#include "engine/scene/Registry.inl"
