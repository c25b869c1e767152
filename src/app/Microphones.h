// The microphone a run gets: SDL's recording device in a window; headless, what the scenario's
// `mic` lines say: one block a frame of the `mic LEVEL [SECONDS]` level, or the very blocks of
// `mic blocks` lines (a recorded session's), and none at all to open after `mic unavailable`.
#pragma once

#include <functional>
#include <memory>

#include "engine/headless/Runner.h"
#include "platform/Microphone.h"

namespace engine {
class Engine;
}

namespace app {

// `wrap` (when given) wraps the device, as a session recording does.
void attachWindowMicrophone(engine::Engine& engine, const std::function<std::unique_ptr<platform::Microphone>(
                                                        std::unique_ptr<platform::Microphone>)>& wrap = {});
// Returns what the runner calls before every frame with what is heard in it.
std::function<void(const engine::MicFrame&)> attachHeadlessMicrophone(engine::Engine& engine, int fps);

}  // namespace app
