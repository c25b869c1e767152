// Attaches the ad networks' stand-ins to an engine, with recording stand-ins for the analytics
// and attribution services where none is attached yet, and adds their `sdk` line specs to the
// catalog (headless runs): one call for the app and the tests.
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
