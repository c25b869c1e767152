// The one way game code reaches the outside services: `platform::service<S>(engine())` gives the
// service S that the app attached to this engine, or S's do-nothing default when it attached none
// (so game code never tests for a missing service, and a test engine needs no set-up).
//
// Each service is a narrow interface in this folder that names its do-nothing default as
// `S::Default`. The app builds the real backends or the stand-ins and attaches them with
// `platform::attach<S>(engine, ...)`; game code includes only the interfaces.
#pragma once

#include <memory>
#include <utility>

#include "engine/core/Engine.h"

namespace platform {

template <class S>
S& service(engine::Engine& engine) {
    if (S* s = engine.slot<S>()) return *s;
    return engine.setSlot<S>(std::make_unique<typename S::Default>());
}

// Attaches `impl` as service S of `engine` (replacing an earlier one); the engine owns it.
template <class S, class Impl>
Impl& attach(engine::Engine& engine, std::unique_ptr<Impl> impl) {
    Impl& out = *impl;
    engine.setSlot<S>(std::unique_ptr<S>(std::move(impl)));
    return out;
}

}  // namespace platform
