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
    // The analytics and attribution services proper replace these when they attach theirs.
    platform::attach<platform::Analytics>(engine, std::make_unique<RecordingAnalytics>(engine));
    platform::attach<platform::Attribution>(engine, std::make_unique<RecordingAttribution>(engine));
    if (catalog) {
        catalog->add(PrimaryStandin::spec());
        catalog->add(MediationStandin::spec());
        catalog->add(RecordingAttribution::spec());
    }
    return out;
}

}  // namespace standins
