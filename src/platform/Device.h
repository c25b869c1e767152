// Device facts: the system memory, network reachability and screen size.
//
// They stay the engine's own (engine().device()), unlike the services reached through
// platform::service: the engine and its backends need them before any game code runs (the
// screen size for layout and pointer conversion), a headless run sets them from the command
// line and the `network` lines, and there is always an answer, so a do-nothing default has
// nothing to add. This header gives game code the same view under the platform folder.
#pragma once

#include "engine/core/Engine.h"

namespace platform {

using Device = engine::Device;

inline const Device& device(engine::Engine& engine) {
    return engine.device();
}

}  // namespace platform
