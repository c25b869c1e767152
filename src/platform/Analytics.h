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

    virtual void checkDependencies(std::function<void(Dependency)> done) = 0;
    virtual void getApp() = 0;  // makes sure the default app instance exists
    virtual void enableCollection(bool on) = 0;
    virtual void setUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void setConsent(const ConsentMap& consent) = 0;
    // Logs event `name` with `params` in their order.
    virtual void logEvent(const std::string& name, const Params& params) = 0;

    // --- remote configuration
    virtual void setDefaults(const std::map<std::string, std::string>& values,
                             std::function<void(bool ok)> done) = 0;
    // Fetches from the server unless a fetch younger than `maxAge` is cached.
    virtual void fetch(std::chrono::seconds maxAge, std::function<void(FetchState)> done) = 0;
    virtual FetchInfo fetchInfo() = 0;
    // Makes the fetched values the ones getValue reads.
    virtual void activate(std::function<void(bool ok)> done) = 0;
    // The active value of `key` as text; "" when there is none.
    virtual std::string getValue(const std::string& key) = 0;
};

// No service: nothing is checked, collected or fetched; completions never come.
class Analytics::None : public Analytics {
public:
    void checkDependencies(std::function<void(Dependency)>) override {}
    void getApp() override {}
    void enableCollection(bool) override {}
    void setUserProperty(const std::string&, const std::string&) override {}
    void setConsent(const ConsentMap&) override {}
    void logEvent(const std::string&, const Params&) override {}
    void setDefaults(const std::map<std::string, std::string>&, std::function<void(bool)>) override {}
    void fetch(std::chrono::seconds, std::function<void(FetchState)>) override {}
    FetchInfo fetchInfo() override { return {}; }
    void activate(std::function<void(bool)>) override {}
    std::string getValue(const std::string&) override { return ""; }
};

// The names a dependency status goes by in log lines and steering: "available", "update_required"...
const char* dependencyName(Analytics::Dependency d);
// "YYYY-MM-DD HH:MM:SS" in local time.
std::string dateTimeText(Analytics::TimePoint t);

}  // namespace platform
