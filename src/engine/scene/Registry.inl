// Template members of the registry's TypeBuilder. Every codec has read, write and expected,
// and may have follow and remap (see Codecs.h).
#pragma once

#include "engine/scene/Codecs.h"

namespace engine {

template <class T>
TypeBuilder<T> Registry::add(std::string name) {
    TypeDesc& desc = addType(std::move(name), typeid(T));
    desc.perFrame = perFrameCallbacksOf<T>();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        desc.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    return TypeBuilder<T>(desc);
}

namespace detail {
template <class T>
T& self(Component* c) {
    return static_cast<T&>(*c);
}
template <class T>
const T& self(const Component* c) {
    return static_cast<const T&>(*c);
}
// The value a class-wide variable held the first time a registry saw it in this process. The
// game registers its types before anything runs, so that is the value it starts with; later
// registries (a test each) find the same one however the variable has changed since.
template <class M>
const M& firstRegisteredValue(M* variable) {
    static std::unordered_map<const M*, M> seen;
    return seen.try_emplace(variable, *variable).first->second;
}
}  // namespace detail

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::field(const char* name, M T::*member) {
    using C = FieldCodec<M>;
    FieldDesc f;
    f.name = name;
    f.expected = C::expected();
    f.set = [member](Component* o, const Json& j, ResolveContext& ctx) {
        C::read(detail::self<T>(o).*member, j, ctx);
    };
    f.get = [member](const Component* o) { return C::write(detail::self<T>(o).*member); };
    f.follow = [member](const Component* o, std::optional<int> i) {
        return C::follow(detail::self<T>(o).*member, i);
    };
    f.copy = [member](const Component& from, Component& to, const CloneMap& map) {
        M& dst = static_cast<T&>(to).*member;
        dst = static_cast<const T&>(from).*member;
        C::remap(dst, map);
    };
    desc_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::property(const char* name, M (T::*getter)() const, void (T::*setter)(M)) {
    using V = std::remove_cvref_t<M>;
    using C = FieldCodec<V>;
    FieldDesc f;
    f.name = name;
    f.expected = C::expected();
    f.set = [setter](Component* o, const Json& j, ResolveContext& ctx) {
        V v{};
        C::read(v, j, ctx);
        (detail::self<T>(o).*setter)(v);
    };
    f.get = [getter](const Component* o) { return C::write((detail::self<T>(o).*getter)()); };
    f.follow = [getter](const Component* o, std::optional<int> i) {
        return C::follow((detail::self<T>(o).*getter)(), i);
    };
    f.copy = [getter, setter](const Component& from, Component& to, const CloneMap& map) {
        V v = (static_cast<const T&>(from).*getter)();
        C::remap(v, map);
        (static_cast<T&>(to).*setter)(v);
    };
    desc_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::property(const char* name, const M& (T::*getter)() const,
                                         void (T::*setter)(const M&)) {
    using C = FieldCodec<M>;
    FieldDesc f;
    f.name = name;
    f.expected = C::expected();
    f.set = [setter](Component* o, const Json& j, ResolveContext& ctx) {
        M v{};
        C::read(v, j, ctx);
        (detail::self<T>(o).*setter)(v);
    };
    f.get = [getter](const Component* o) { return C::write((detail::self<T>(o).*getter)()); };
    f.follow = [getter](const Component* o, std::optional<int> i) {
        return C::follow((detail::self<T>(o).*getter)(), i);
    };
    f.copy = [getter, setter](const Component& from, Component& to, const CloneMap& map) {
        M v = (static_cast<const T&>(from).*getter)();
        C::remap(v, map);
        (static_cast<T&>(to).*setter)(v);
    };
    desc_.fields.push_back(std::move(f));
    return *this;
}

// The getter is called on the class that declares it: a getter of a plain (non-polymorphic)
// base, called through a pointer converted to the component's class, trips the sanitizers'
// dynamic type check although the call is sound.
template <class T>
template <class M, class B>
TypeBuilder<T>& TypeBuilder<T>::readOnly(const char* name, M (B::*getter)() const) {
    static_assert(std::is_base_of_v<B, T>, "the getter must belong to the component or a base of it");
    using V = std::remove_cvref_t<M>;
    using C = FieldCodec<V>;
    FieldDesc f;
    f.name = name;
    f.expected = C::expected();
    f.get = [getter](const Component* o) {
        return C::write((static_cast<const B&>(detail::self<T>(o)).*getter)());
    };
    f.follow = [getter](const Component* o, std::optional<int> i) {
        return C::follow((static_cast<const B&>(detail::self<T>(o)).*getter)(), i);
    };
    desc_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::staticField(const char* name, M* variable) {
    using C = FieldCodec<M>;
    FieldDesc f;
    f.name = name;
    f.expected = C::expected();
    f.isStatic = true;
    f.set = [variable](Component*, const Json& j, ResolveContext& ctx) { C::read(*variable, j, ctx); };
    f.get = [variable](const Component*) { return C::write(*variable); };
    f.follow = [variable](const Component*, std::optional<int> i) { return C::follow(*variable, i); };
    if constexpr (std::is_copy_assignable_v<M>)
        f.reset = [variable, &initial = detail::firstRegisteredValue(variable)] { *variable = initial; };
    desc_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::staticState(M* variable) {
    desc_.stateResets.push_back(
        [variable, &initial = detail::firstRegisteredValue(variable)] { *variable = initial; });
    return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::op(const char* name, void (T::*fn)()) {
    desc_.ops.push_back(
        {name, ArgKind::None, [fn](Component& o, const Arg&) { (static_cast<T&>(o).*fn)(); }});
    return *this;
}
template <class T>
TypeBuilder<T>& TypeBuilder<T>::op(const char* name, void (T::*fn)(int)) {
    desc_.ops.push_back({name, ArgKind::Int,
                         [fn](Component& o, const Arg& a) { (static_cast<T&>(o).*fn)(std::get<int>(a)); }});
    return *this;
}
template <class T>
TypeBuilder<T>& TypeBuilder<T>::op(const char* name, void (T::*fn)(float)) {
    desc_.ops.push_back({name, ArgKind::Float,
                         [fn](Component& o, const Arg& a) { (static_cast<T&>(o).*fn)(std::get<float>(a)); }});
    return *this;
}
template <class T>
TypeBuilder<T>& TypeBuilder<T>::op(const char* name, void (T::*fn)(bool)) {
    desc_.ops.push_back({name, ArgKind::Bool,
                         [fn](Component& o, const Arg& a) { (static_cast<T&>(o).*fn)(std::get<bool>(a)); }});
    return *this;
}
template <class T>
TypeBuilder<T>& TypeBuilder<T>::op(const char* name, void (T::*fn)(const std::string&)) {
    desc_.ops.push_back({name, ArgKind::String, [fn](Component& o, const Arg& a) {
                             (static_cast<T&>(o).*fn)(std::get<std::string>(a));
                         }});
    return *this;
}
template <class T>
TypeBuilder<T>& TypeBuilder<T>::staticOp(const char* name, void (*fn)()) {
    desc_.ops.push_back({name, ArgKind::None, [fn](Component&, const Arg&) { fn(); }});
    return *this;
}

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::inherits(const Registry& registry) {
    static_assert(std::is_base_of_v<B, T>);
    if (const TypeDesc* base = registry.find(typeid(B))) {
        desc_.fields.insert(desc_.fields.begin(), base->fields.begin(), base->fields.end());
        desc_.ops.insert(desc_.ops.begin(), base->ops.begin(), base->ops.end());
    }
    return *this;
}

}  // namespace engine
