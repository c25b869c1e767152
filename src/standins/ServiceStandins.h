// Wiring the consent, analytics (with remote configuration), attribution and game-analytics
// stand-ins, and the default preferences they are read through, into a run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace standins {

class Catalog;

struct ServiceOptions {
    bool window = false;                           // a window run: consent required until answered
    std::optional<std::string> remoteConfigUrl;    // fetch over HTTP from here
    std::optional<std::filesystem::path> dataDir;  // where the local record lives (window runs)
    std::optional<std::string> uploadUrl;          // where the local record may be sent (window runs)
};

// Attaches the stand-ins and, with a catalog, adds their steering. Headless runs keep their
// records in memory: a run leaves nothing behind but what the app writes to its settings.
void installServiceStandins(engine::Engine& engine, const ServiceOptions& options, Catalog* catalog);

}  // namespace standins
