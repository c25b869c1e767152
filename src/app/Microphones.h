// The microphone a run gets: SDL's recording device in a window; headless, the levels that the
// scenario's `mic LEVEL [SECONDS]` lines say, one block a frame.
#pragma once

#include <functional>

namespace engine {
class Engine;
}

namespace app {

void attachWindowMicrophone(engine::Engine& engine);
// Returns what the runner calls before every frame with the level heard in it.
std::function<void(float)> attachHeadlessMicrophone(engine::Engine& engine, int fps);

}  // namespace app
