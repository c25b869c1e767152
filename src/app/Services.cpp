// Which backend each outside service gets, headless and in a window.
#include "app/Services.h"

#include "app/Devices.h"
#include "app/ServiceSettings.h"
#include "engine/core/Engine.h"
#include "standins/AdStandins.h"
#include "standins/Install.h"
#include "standins/MediationStandin.h"
#include "standins/PrimaryStandin.h"
#include "standins/ServiceStandins.h"

namespace app {

void attachHeadlessServices(engine::Engine& engine, const Options& options, engine::Trace* trace,
                            standins::Catalog& catalog) {
    standins::installHeadless(engine, {options.fps, trace}, catalog);
    // Headless runs reach no address but the one the command line gives.
    standins::ServiceOptions services;
    services.remoteConfigUrl = options.remoteConfigUrl;
    standins::installServiceStandins(engine, services, &catalog);
    // After the analytics and attribution stand-ins, so the ad networks report revenue to them.
    standins::AdStandins ads = standins::installAdStandins(engine, &catalog);
    // The replay of a window session: its impressions pay as the window's did.
    if (options.impressionsPaid) {
        ads.primary->setPaysImpressions(true);
        ads.mediation->setPaysImpressions(true);
    }
}

std::optional<std::string> attachWindowServices(engine::Engine& engine, const Options& options,
                                                engine::sdl::WindowOptions& window,
                                                const TorchWrapper& wrapTorch) {
    attachWindowDevices(engine, window, wrapTorch);
    ServiceSettings settings;
    try {
        settings = readServiceSettings(assetsRoot(options) / "services.json");
    } catch (const std::exception& e) {
        return e.what();
    }
    standins::ServiceOptions services;
    services.window = true;
    services.remoteConfigUrl = options.remoteConfigUrl ? options.remoteConfigUrl : settings.remoteConfigUrl;
    services.dataDir = dataDir(options);
    services.uploadUrl = settings.uploadUrl;
    standins::installServiceStandins(engine, services, nullptr);
    // The ad networks are our own stand-ins in a window too: house ads on real seconds.
    standins::installAdStandins(engine, nullptr);
    return std::nullopt;
}

}  // namespace app
