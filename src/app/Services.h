// The outside services of a run: built here and attached to the engine, so game code reaches
// them through platform::service<S>(engine()) and never sees which kind it got.
#pragma once

#include <optional>
#include <string>

#include "app/Devices.h"
#include "app/Options.h"

namespace engine {
class Engine;
class Trace;
}  // namespace engine

namespace engine::sdl {
struct WindowOptions;
}

namespace standins {
class Catalog;
}

namespace app {

// A headless run: every service is a stand-in on the frame clock, steered by the scenario's
// `sdk` lines. Each service adds its spec to `catalog` and attaches its stand-in here.
void attachHeadlessServices(engine::Engine& engine, const Options& options, engine::Trace* trace,
                            standins::Catalog& catalog);

// A window run: the real backends where the machine has them, else each interface's do-nothing
// default. The torch may draw into the window (a desktop's screen flash), so it gets the
// window's options to set up. Consent, analytics, attribution and game analytics are stand-ins
// on real seconds. Returns what is wrong with the bundled service settings, when something is.
std::optional<std::string> attachWindowServices(engine::Engine& engine, const Options& options,
                                                engine::sdl::WindowOptions& window,
                                                const TorchWrapper& wrapTorch = {});

}  // namespace app
