/*
 * Turns analytics events and ad revenue into trace entries. Analytics events go straight to the
 * trace, while a revenue record goes through a steerable call that may throw.
 */
#include "standins/RevenueReports.h"

#include "standins/AdScreens.h"

namespace standins {

// Parameters become an array of [key, value] pairs, which keeps their order and any repeated key;
// with none, the array is empty rather than null.
void RecordingAnalytics::logEvent(const std::string& name, const Params& params) {
    Fields list = Fields::array();
    for (const auto& [key, value] : params) {
        if (const auto* text = std::get_if<std::string>(&value))
            list.push_back({key, *text});
        else
            list.push_back({key, std::get<double>(value)});
    }
    event("log_event", {{"name", name}, {"params", list}});
}

void RecordingAttribution::track(const AdRevenue& r) {
    // A missing network or unit is traced as null, so the entry has the same five keys whatever
    // the record holds.
    auto optional = [](const std::optional<std::string>& s) { return s ? Fields(*s) : Fields(nullptr); };
    // `raise` makes the call fail inside the caller, as a broken service would.
    call("track", {{"source", r.source},
                   {"revenue", r.revenue},
                   {"currency", r.currency},
                   {"network", optional(r.network)},
                   {"unit", optional(r.unit)}});
}

ServiceSpec RecordingAttribution::spec() {
    ServiceSpec s;
    s.name = "attribution";
    OpSpec track = opSpec("track", {});
    track.results = {Result::Kind::Ok, Result::Kind::Raise};
    s.ops = {track};
    return s;
}

}  // namespace standins
