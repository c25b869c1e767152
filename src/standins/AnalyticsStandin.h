// The analytics service's stand-in, with its remote configuration. Events and the user's consent
// are written to the trace and kept in the local record (see LocalRecords.h); nothing leaves the
// device from here.
//
// Remote configuration comes from a built-in server (steered by `sdk analytics remote` lines),
// or, with a URL, from an HTTP GET of that URL on the stand-in's worker thread: a window run
// never waits for it, and a headless run waits in the frame the answer is due (at most 10 s),
// so its answers stay frame-exact. See RemoteAnswer.h for what the server may answer.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Analytics.h"
#include "standins/Http.h"
#include "standins/RemoteAnswer.h"
#include "standins/Standin.h"

namespace standins {

class LocalRecords;

class AnalyticsStandin : public platform::Analytics, public Standin {
public:
    static constexpr std::chrono::seconds kFetchTimeout{10};
    static constexpr std::chrono::hours kThrottle{1};  // the built-in server's throttle

    // `url`: fetch over HTTP from there instead of the built-in server. `records` may be null.
    AnalyticsStandin(engine::Engine& engine, std::optional<std::string> url,
                     std::shared_ptr<LocalRecords> records);
    ~AnalyticsStandin() override;  // ends a fetch in flight, so that quitting never waits for it

    void checkDependencies(std::function<void(Dependency)> done) override;
    void getApp() override;
    void enableCollection(bool on) override;
    void setUserProperty(const std::string& name, const std::string& value) override;
    void setConsent(const ConsentMap& consent) override;
    void logEvent(const std::string& name, const Params& params) override;
    void setDefaults(const std::map<std::string, std::string>& values,
                     std::function<void(bool)> done) override;
    void fetch(std::chrono::seconds maxAge, std::function<void(FetchState)> done) override;
    FetchInfo fetchInfo() override;
    void activate(std::function<void(bool)> done) override;
    std::string getValue(const std::string& key) override;

    // --- steering: what the built-in server holds (nullopt: no such key)
    void setRemote(const std::string& key, std::optional<std::string> text);
    bool overHttp() const { return url_.has_value(); }
    // How long an HTTP fetch may take before it fails (tests shorten it).
    void setFetchTimeout(std::chrono::milliseconds t) { fetchTimeout_ = t; }

    // `http`: the run fetches over HTTP, so `remote` lines are bad lines.
    static ServiceSpec spec(bool http);

private:
    std::optional<std::string> url_;
    std::shared_ptr<LocalRecords> records_;
    std::map<std::string, std::string> server_;   // built-in server
    std::map<std::string, std::string> fetched_;  // the last successful fetch, not yet active
    std::map<std::string, std::string> active_;
    std::map<std::string, std::string> defaults_;
    FetchInfo info_;
    std::optional<TimePoint> throttledUntil_;  // an HTTP server's 429
    std::chrono::milliseconds fetchTimeout_ = kFetchTimeout;
    std::shared_ptr<HttpCancel> transfers_ = std::make_shared<HttpCancel>();  // shared with the jobs

    void applyFetch(const RemoteAnswer& answer, bool cancelled);
    void fetchOverHttp(const Call& c, std::function<void(FetchState)> done);
    static const char* stateName(FetchState s);
};

}  // namespace standins
