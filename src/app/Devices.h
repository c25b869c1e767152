// The real torch and vibrator of a window run: the phone's flash LED or, on a desktop without
// one, a white flash over the scene; a rumbling game controller or the phone's vibrator.
#pragma once

#include "engine/sdl/Sdl.h"

namespace engine {
class Engine;
}

namespace app {

void attachWindowDevices(engine::Engine& engine, engine::sdl::WindowOptions& window);

}  // namespace app
