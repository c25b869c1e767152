#include "standins/AdStandins.h"

#include "platform/Platform.h"
#include "standins/MediationStandin.h"
#include "standins/PrimaryStandin.h"

namespace standins {

AdStandins installAdStandins(engine::Engine& engine, Catalog* catalog) {
    AdStandins out;
    out.primary = &platform::attach<platform::PrimaryAds>(engine, std::make_unique<PrimaryStandin>(engine));
    out.mediation =
        &platform::attach<platform::MediationAds>(engine, std::make_unique<MediationStandin>(engine));
    // Without scenario lines (a window) the networks pay for their impressions by themselves.
    out.primary->setPaysImpressions(!catalog);
    out.mediation->setPaysImpressions(!catalog);
    if (catalog) {
        catalog->add(PrimaryStandin::spec());
        catalog->add(MediationStandin::spec());
    }
    return out;
}

}  // namespace standins
