// Which backend each outside service gets, headless and in a window.
#include "app/Services.h"

#include "app/Devices.h"
#include "engine/core/Engine.h"
#include "standins/AdStandins.h"
#include "standins/Install.h"

namespace app {

void attachHeadlessServices(engine::Engine& engine, const Options& options, engine::Trace* trace,
                            standins::Catalog& catalog) {
    standins::installHeadless(engine, {options.fps, trace}, catalog);
    standins::installAdStandins(engine, &catalog);
    // Consent, analytics, attribution and game analytics attach theirs here.
}

void attachWindowServices(engine::Engine& engine, const Options&, engine::sdl::WindowOptions& window) {
    attachWindowDevices(engine, window);
    // The ad networks are our own stand-ins in a window too: house ads on real seconds.
    standins::installAdStandins(engine, nullptr);
}

}  // namespace app
