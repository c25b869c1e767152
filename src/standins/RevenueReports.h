// Recording stand-ins for the two services the ad revenue goes to: the analytics service's
// events (`log_event`) and the attribution service's records (`track`, steerable `ok`/`raise`).
// They keep nothing; the trace is the record.
#pragma once

#include "platform/Analytics.h"
#include "platform/Attribution.h"
#include "standins/Standin.h"

namespace standins {

class RecordingAnalytics : public platform::Analytics, public Standin {
public:
    explicit RecordingAnalytics(engine::Engine& engine) : Standin(engine, "analytics") {}
    void logEvent(const std::string& name, const Params& params) override;
};

class RecordingAttribution : public platform::Attribution, public Standin {
public:
    explicit RecordingAttribution(engine::Engine& engine) : Standin(engine, "attribution") {}
    void track(const AdRevenue& record) override;
    static ServiceSpec spec();
};

}  // namespace standins
