// The analytics service, as far as the game reports to it: named events with ordered parameters.
#pragma once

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

    virtual ~Analytics() = default;
    // Logs event `name` with `params` in their order. May raise when the service fails.
    virtual void logEvent(const std::string& name, const Params& params) = 0;
};

class Analytics::None : public Analytics {
public:
    void logEvent(const std::string&, const Params&) override {}
};

}  // namespace platform
