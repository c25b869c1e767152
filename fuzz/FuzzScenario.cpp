// Fuzz target: the scenario parser, with the game's types registered so that target checks
// and their suggestions run too, and the stand-ins' steering tables so that `sdk` lines are
// read as in a headless run. Any exception other than the parser's own report is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/headless/Scenario.h"
#include "engine/media/Media.h"
#include "engine/scene/Registry.h"
#include "engine/store/SettingsStore.h"
#include "game/Game.h"
#include "standins/AdStandins.h"
#include "standins/Hub.h"
#include "standins/Install.h"

namespace {

// The app's registry and its stand-ins' steering tables, made once, as a headless run makes
// them (without a trace).
struct World {
    engine::Registry registry;
    engine::MemorySettingsStore store;
    engine::FixedDevice device;
    engine::Engine engine{registry, store, device};
    standins::Catalog catalog;
    engine::SdkServices sdk;
    World() {
        engine::registerMediaComponents(registry);
        game::registerGameComponents(registry);
        engine.log().setStderr(false);
        standins::installHeadless(engine, {60, nullptr}, catalog);
        standins::installAdStandins(engine, &catalog);
        sdk = catalog.scenarioHook(standins::Hub::of(engine), 60);
    }
};

World& world() {
    static World* w = new World;  // never destroyed: no stand-in thread stops at exit
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        engine::Scenario s = engine::parseScenario("fuzz.scn", text, {60, &world().registry, &world().sdk});
        (void)s.lastFrame();
        for (const engine::ScenarioStep& step : s.steps) (void)step.isInput();
    } catch (const engine::ScenarioError& e) {
        if (e.problems().empty()) __builtin_trap();  // a report must name at least one line
    }
    return 0;
}
