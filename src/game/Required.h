// required<T>(object): the component of type T on an object the scene promised to give one.
// A missing one is reported as an empty reference (logged by the engine with the caller's
// callback) rather than dereferenced.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

template <class T>
T& required(const engine::GameObject& object) {
    return *engine::Ref<T>(object.getComponent<T>());
}

}  // namespace game
