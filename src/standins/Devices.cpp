// The torch and haptics stand-ins of headless runs.
#include "standins/Devices.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Codecs.h"

namespace standins {

namespace {
// What a failing torch reports when the line gave no message.
constexpr const char* kTorchFailure = "torch unavailable";
}  // namespace

TorchStandin::TorchStandin(engine::Engine& engine) : Standin(engine, "torch") {}

// A failed call leaves lit_ as it was and fills `error`; a successful one leaves `error`
// untouched. Either way one trace event is written, so failed attempts show up in the trace too.
bool TorchStandin::set(bool on, std::string& error) {
    Fields f = {{"op", on ? "on" : "off"}, {"ok", !failure_}};
    if (failure_) {
        f["error"] = *failure_;
        error = *failure_;
    } else {
        lit_ = on;
    }
    hub().trace("torch", f);
    return !failure_;
}

ServiceSpec TorchStandin::spec() {
    ServiceSpec s;
    s.name = "torch";
    s.generic = false;
    // The message is taken from the line once and copied into the returned function, which sets it
    // on the torch when it runs. A bare `fail` gives "torch unavailable".
    s.lines.push_back(LineSpec::of<TorchStandin>(
        "fail", "fail [\"MESSAGE\"]", [](LineArgs& a) -> std::function<void(TorchStandin&)> {
            std::string message = a.optionalText().value_or(kTorchFailure);
            a.end();
            return [message](TorchStandin& t) { t.failWith(message); };
        }));
    s.lines.push_back(
        LineSpec::of<TorchStandin>("ok", "ok", [](LineArgs& a) -> std::function<void(TorchStandin&)> {
            a.end();
            return [](TorchStandin& t) { t.failWith(std::nullopt); };
        }));
    return s;
}

HapticsStandin::HapticsStandin(engine::Engine& engine) : Standin(engine, "haptics") {}

void HapticsStandin::vibrate(float strength, float seconds) {
    // 1.7 becomes 1 and -0.2 becomes 0. NaN and the infinities skip the clamp and become 0, since
    // NaN would pass through it and JSON has no number for either.
    float s = std::isfinite(strength) ? std::clamp(strength, 0.0f, 1.0f) : 0.0f;
    hub().trace("haptic", {{"op", "start"},
                           {"strength", engine::floatToJson(s)},
                           {"seconds", engine::floatToJson(std::isfinite(seconds) ? seconds : 0.0f)}});
}

void HapticsStandin::stop() {
    hub().trace("haptic", {{"op", "stop"}, {"strength", 0}});
}

}  // namespace standins
