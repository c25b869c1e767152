// The analytics service with its remote configuration: a dependency check, collection switched
// on, a user property, the user's consent, named events with ordered parameters, and remote
// values fetched from a server, activated and read by key.
//
// Calls come from the main thread; every completion is delivered on the main thread. A call may
// raise (throw) when the service fails inside it.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Analytics {
public:
    class None;
    using Default = None;

    // A parameter's value: a string or a 64-bit float.
    using Value = std::variant<std::string, double>;
    using Params = std::vector<std::pair<std::string, Value>>;

    // Whether the service can run on this device.
    enum class Dependency {
        Available,
        Disabled,
        Invalid,
        Missing,
        Permission,
        UpdateRequired,
        Updating,
        Other
    };

    enum class ConsentType { AnalyticsStorage, AdStorage, AdUserData, AdPersonalization };
    enum class ConsentStatus { Granted, Denied };
    using ConsentMap = std::map<ConsentType, ConsentStatus>;

    using TimePoint = std::chrono::system_clock::time_point;
    enum class FetchState { Completed, Failed, Cancelled };
    // What the last fetch left behind.
    struct FetchInfo {
        enum class Status { Success, Failure, Pending };
        enum class Reason { None, Throttled, Error };
        Status status = Status::Pending;
        Reason reason = Reason::None;
        std::optional<TimePoint> throttledUntil;
        std::optional<TimePoint> fetchTime;
    };

    virtual ~Analytics() = default;

    // Logs event `name` with `params` in their order.
    virtual void logEvent(const std::string& name, const Params& params) = 0;

    // The rest does nothing and never completes unless a backend overrides it, so that a
    // backend which only takes events (a test's recorder of ad revenue) stays that small.
    virtual void checkDependencies(std::function<void(Dependency)> /*done*/) {}
    virtual void getApp() {}  // makes sure the default app instance exists
    virtual void enableCollection(bool /*on*/) {}
    virtual void setUserProperty(const std::string& /*name*/, const std::string& /*value*/) {}
    virtual void setConsent(const ConsentMap& /*consent*/) {}

    // --- remote configuration
    virtual void setDefaults(const std::map<std::string, std::string>& /*values*/,
                             std::function<void(bool ok)> /*done*/) {}
    // Fetches from the server unless a fetch younger than `maxAge` is cached.
    virtual void fetch(std::chrono::seconds /*maxAge*/, std::function<void(FetchState)> /*done*/) {}
    virtual FetchInfo fetchInfo() { return {}; }
    // Makes the fetched values the ones getValue reads.
    virtual void activate(std::function<void(bool ok)> /*done*/) {}
    // The active value of `key` as text; "" when there is none.
    virtual std::string getValue(const std::string& /*key*/) { return ""; }
};

// No service: nothing is checked, collected or fetched; completions never come.
class Analytics::None : public Analytics {
public:
    void logEvent(const std::string&, const Params&) override {}
};

// The names a dependency status goes by in log lines and steering: "available", "update_required"...
const char* dependencyName(Analytics::Dependency d);
// "YYYY-MM-DD HH:MM:SS" in local time.
std::string dateTimeText(Analytics::TimePoint t);

}  // namespace platform
