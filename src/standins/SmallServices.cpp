/*
 * Answers preference reads from the settings store, and game-analytics and attribution calls as
 * steering decides. Each leaves a trace entry, and attribution also stores its record once the
 * call has gone through.
 */
#include "standins/SmallServices.h"

#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "standins/LocalRecords.h"

namespace standins {

// Goes to the hub directly, as this class is no Standin. A missing key is traced as null, which
// keeps it apart from a stored empty string.
std::optional<std::string> PreferencesStandin::readString(const std::string& key) {
    std::optional<std::string> value = engine_.settings().getString(key);
    Hub::of(engine_).trace("sdk", {{"service", "primary"},
                                   {"op", "read_string"},
                                   {"key", key},
                                   {"value", value ? Fields(*value) : Fields(nullptr)}});
    return value;
}

bool GameAnalyticsStandin::initialize() {
    // Decided and recorded in two steps because the traced "ok" depends on the outcome; call()
    // would need its fields beforehand.
    Call c = decide("init");
    record(c, {{"ok", c.ok()}});  // throws when steered to raise
    return c.ok();
}

ServiceSpec GameAnalyticsStandin::spec() {
    ServiceSpec s;
    s.name = "gameanalytics";
    OpSpec init("init");
    // Fail makes initialize() return false, while Raise makes it throw.
    init.results = {Result::Kind::Ok, Result::Kind::Fail, Result::Kind::Raise};
    s.ops = {init};
    return s;
}

void AttributionStandin::track(const AdRevenue& r) {
    auto optional = [](const std::optional<std::string>& s) { return s ? Fields(*s) : Fields(nullptr); };
    // Built once, so the trace and the stored record carry the same fields.
    Fields f = {{"source", r.source},
                {"revenue", r.revenue},
                {"currency", r.currency},
                {"network", optional(r.network)},
                {"unit", optional(r.unit)}};
    call("track", f);  // throws when steered to raise: nothing is kept then
    if (records_) records_->add("revenue", f, engine().clock().now());
}

ServiceSpec AttributionStandin::spec() {
    ServiceSpec s;
    s.name = "attribution";
    OpSpec track("track");
    track.results = {Result::Kind::Ok, Result::Kind::Raise};
    s.ops = {track};
    return s;
}

}  // namespace standins
