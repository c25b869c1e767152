#include "standins/ServiceStandins.h"

#include <atomic>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/Platform.h"
#include "standins/AnalyticsStandin.h"
#include "standins/ConsentStandin.h"
#include "standins/LocalRecords.h"
#include "standins/SmallServices.h"
#include "standins/Steering.h"
#include "standins/Uploader.h"

namespace standins {

namespace {

// A failure to open the file costs only persistence: the exception ends here as a warning and
// control falls through to the memory store. A non-empty setAside is logged as an error, but the
// opened file is still used.
std::shared_ptr<LocalRecords> openRecords(engine::Engine& engine, const ServiceOptions& o) {
    if (o.window && o.dataDir) {
        try {
            std::string setAside;
            auto records = LocalRecords::openFile(*o.dataDir, LocalRecords::kDefaultKeep, &setAside);
            if (!setAside.empty()) engine.log().error("analytics: " + setAside);
            return records;
        } catch (const std::exception& e) {
            engine.log().warning(std::string("analytics: the local record cannot be kept on disk (") +
                                 e.what() + "); kept in memory for this run");
        }
    }
    return LocalRecords::inMemory();
}

}  // namespace

void installServiceStandins(engine::Engine& engine, const ServiceOptions& o, Catalog* catalog) {
    std::shared_ptr<LocalRecords> records = openRecords(engine, o);
    // Events and revenue go on being reported when the record cannot keep them; the user hears
    // of it once, not at every event.
    records->setOnFailure(
        [&engine, told = std::make_shared<std::atomic<bool>>(false)](const std::string& why) {
            // exchange returns the previous value, so only the first failure gets past this line,
            // even if two threads report at once.
            if (told->exchange(true)) return;
            engine.log().warning("analytics: the local record cannot store a record (" + why +
                                 "); records are dropped while it cannot (said once)");
        });
    platform::attach<platform::Preferences>(engine, std::make_unique<PreferencesStandin>(engine));
    platform::attach<platform::Consent>(engine, std::make_unique<ConsentStandin>(engine, o.window));
    platform::attach<platform::Analytics>(
        engine, std::make_unique<AnalyticsStandin>(engine, o.remoteConfigUrl, records));
    platform::attach<platform::Attribution>(engine, std::make_unique<AttributionStandin>(engine, records));
    platform::attach<platform::GameAnalytics>(engine, std::make_unique<GameAnalyticsStandin>(engine));
    // An empty URL counts as none. The engine's slot takes ownership once the uploader has
    // started.
    if (o.window && o.uploadUrl && !o.uploadUrl->empty()) {
        auto uploader = std::make_unique<Uploader>(records, *o.uploadUrl);
        uploader->start();
        engine.setSlot<Uploader>(std::move(uploader));
    }
    // Preferences have no spec to add, since they are not a steerable service.
    if (!catalog) return;
    catalog->add(ConsentStandin::spec());
    catalog->add(AnalyticsStandin::spec(o.remoteConfigUrl.has_value()));
    catalog->add(AttributionStandin::spec());
    catalog->add(GameAnalyticsStandin::spec());
}

}  // namespace standins
