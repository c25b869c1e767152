// Fuzz target: the scenario parser, with the game's types registered so that target checks
// and their suggestions run too, and one steerable service so that `sdk` lines get past the
// service name. Any exception other than the parser's own report is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/headless/Scenario.h"
#include "engine/media/Media.h"
#include "engine/scene/Registry.h"
#include "game/Game.h"

namespace {

const engine::Registry& registry() {
    static engine::Registry* r = [] {
        auto* out = new engine::Registry;
        engine::registerMediaComponents(*out);
        game::registerGameComponents(*out);
        return out;
    }();
    return *r;
}

const engine::SdkServices& services() {
    static const engine::SdkServices s = {{"test",
                                           {[](const std::vector<std::string>& args) {
                                                return args.empty() ? std::string("expected an op") : "";
                                            },
                                            nullptr}}};
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        engine::Scenario s = engine::parseScenario("fuzz.scn", text, {60, &registry(), &services()});
        (void)s.lastFrame();
        for (const engine::ScenarioStep& step : s.steps) (void)step.isInput();
    } catch (const engine::ScenarioError& e) {
        if (e.problems().empty()) __builtin_trap();  // a report must name at least one line
    }
    return 0;
}
