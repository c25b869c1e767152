// Wraps `handler(owner, args...)` as a callback an outside service may call on any thread.
// Called off the main thread it is queued on the engine's main thread with copies of its
// arguments and runs there in the order of arrival; called on the main thread it runs at once.
// Either way nothing runs once `owner` has been destroyed, so a late answer cannot reach a
// component that is gone.
#pragma once

#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace game {

template <class T, class Fn>
auto mainThreadCallback(T* owner, Fn handler) {
    engine::Engine* e = &owner->engine();
    engine::Ref<T> ref(owner);
    const std::thread::id mainThread = std::this_thread::get_id();  // callers subscribe on it
    return [e, ref, handler, mainThread](const auto&... args) {
        if (std::this_thread::get_id() == mainThread) {
            if (T* self = ref.get()) handler(*self, args...);
            return;
        }
        e->mainThread().post([ref, handler, copies = std::make_tuple(std::decay_t<decltype(args)>(args)...)] {
            if (T* self = ref.get()) std::apply([&](const auto&... a) { handler(*self, a...); }, copies);
        });
    };
}

}  // namespace game
