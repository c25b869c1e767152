// Private plumbing of the media layer: what the per-engine media systems share with the
// components (the screen size, the render backend, the texture cache).
#pragma once

#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Engine;
class RenderBackend;
class Texture;
struct Sprite;

namespace media {

// Screen pixels: the device's screen size, or the render backend's output when the device
// reports none.
Vec2 screenSize(Engine& engine);

// The backend set on the engine's MediaSystems; nullptr when none is.
RenderBackend* renderBackend(const Engine& engine);

// dynamic_cast<T*> for the per-frame walks, answered from a small cache of the concrete types
// seen so far: comparing type_info pointers is much cheaper than a cast that compares type
// names. Main thread only, like every engine call.
template <class T>
T* as(Component* c) {
    static std::vector<std::pair<const std::type_info*, bool>> known;
    if (!c) return nullptr;
    const std::type_info* type = &typeid(*c);
    for (const auto& [t, is] : known)
        if (t == type) return is ? static_cast<T*>(c) : nullptr;
    const bool is = dynamic_cast<T*>(c) != nullptr;
    known.emplace_back(type, is);
    return is ? static_cast<T*>(c) : nullptr;
}

// The first component of type T on an object that is alive (GameObject::getComponent, cached).
template <class T>
T* find(const GameObject& object) {
    for (auto& c : object.components())
        if (T* t = as<T>(c.get()); t && t->isAlive()) return t;
    return nullptr;
}

}  // namespace media
}  // namespace engine
