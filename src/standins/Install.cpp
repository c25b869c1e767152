// Wiring the stand-ins of a headless run.
#include "standins/Install.h"

#include "platform/Platform.h"
#include "standins/Devices.h"

namespace standins {

void installHeadless(engine::Engine& engine, const HeadlessServices& options, Catalog& catalog) {
    Hub& hub = Hub::of(engine);
    hub.useFrameClock(options.fps);
    hub.setTrace(options.trace);
    platform::attach<platform::Torch>(engine, std::make_unique<TorchStandin>(engine));
    platform::attach<platform::Haptics>(engine, std::make_unique<HapticsStandin>(engine));
    // HapticsStandin has no spec, so only the torch adds steering lines.
    catalog.add(TorchStandin::spec());
}

}  // namespace standins
