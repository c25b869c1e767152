// Attaches the ad networks' stand-ins to an engine and adds their `sdk` line specs to the catalog
// (headless runs): one call for the app and the tests. The revenue reports go to whatever
// analytics and attribution services are attached, so attach those first.
#pragma once

#include "standins/Steering.h"

namespace engine {
class Engine;
}

namespace standins {

class PrimaryStandin;
class MediationStandin;

struct AdStandins {
    PrimaryStandin* primary = nullptr;
    MediationStandin* mediation = nullptr;
};

// `catalog` may be nullptr (a window run, which takes no `sdk` lines).
AdStandins installAdStandins(engine::Engine& engine, Catalog* catalog);

}  // namespace standins
