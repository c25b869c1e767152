// The real torch and vibrator of a window run: the phone's flash LED or, on a desktop without
// one, a white flash over the scene; a rumbling game controller or the phone's vibrator.
#pragma once

#include <functional>
#include <memory>

#include "engine/sdl/Sdl.h"
#include "platform/Torch.h"

namespace engine {
class Engine;
}

namespace app {

// `wrapTorch`, when given, wraps the torch before it is attached (a session's trace follows it).
using TorchWrapper = std::function<std::unique_ptr<platform::Torch>(std::unique_ptr<platform::Torch>)>;
void attachWindowDevices(engine::Engine& engine, engine::sdl::WindowOptions& window,
                         const TorchWrapper& wrapTorch = {});

}  // namespace app
