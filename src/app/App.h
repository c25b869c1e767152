// Builds the engine, the backend, the game and the services from the options, and runs them.
// Start-up failures end here with a clear message and a non-zero status (2 for a scene file
// that does not load or a bad scenario line).
#pragma once

#include "app/Options.h"

namespace app {

int runApp(const Options& options);

}  // namespace app
