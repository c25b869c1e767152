#include "standins/AdStandins.h"

#include "platform/Platform.h"
#include "standins/MediationStandin.h"
#include "standins/PrimaryStandin.h"
#include "standins/RevenueReports.h"

namespace standins {

AdStandins installAdStandins(engine::Engine& engine, Catalog* catalog) {
    AdStandins out;
    out.primary = &platform::attach<platform::PrimaryAds>(engine, std::make_unique<PrimaryStandin>(engine));
    out.mediation =
        &platform::attach<platform::MediationAds>(engine, std::make_unique<MediationStandin>(engine));
    // Where the analytics and attribution services proper are attached already (or later),
    // theirs are the ones the revenue reports reach; these only record.
    if (!engine.slot<platform::Analytics>())
        platform::attach<platform::Analytics>(engine, std::make_unique<RecordingAnalytics>(engine));
    const bool ownAttribution = !engine.slot<platform::Attribution>();
    if (ownAttribution)
        platform::attach<platform::Attribution>(engine, std::make_unique<RecordingAttribution>(engine));
    if (catalog) {
        catalog->add(PrimaryStandin::spec());
        catalog->add(MediationStandin::spec());
        if (ownAttribution && !catalog->find("attribution")) catalog->add(RecordingAttribution::spec());
    }
    return out;
}

}  // namespace standins
