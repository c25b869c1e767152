// Wiring the stand-ins into a run (the app and the tests use it).
#pragma once

#include <functional>
#include <memory>

#include "standins/Hub.h"
#include "standins/Steering.h"

namespace standins {

struct HeadlessServices {
    int fps = 60;
    engine::Trace* trace = nullptr;
};

// A headless run: the hub on the frame clock, the torch and haptics stand-ins attached, and the
// catalog filled with their specs. Services of their own files add theirs to `catalog` and attach
// their stand-ins after this.
void installHeadless(engine::Engine& engine, const HeadlessServices& options, Catalog& catalog);

}  // namespace standins
