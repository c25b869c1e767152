// The attribution service, as far as the game reports to it: ad-revenue records.
#pragma once

#include <optional>
#include <string>

namespace platform {

class Attribution {
public:
    class None;
    using Default = None;

    // One ad impression's revenue, from `source` (the network's reporting name).
    struct AdRevenue {
        std::string source;
        double revenue = 0.0;
        std::string currency;
        std::optional<std::string> network;  // the network that served the ad
        std::optional<std::string> unit;     // the ad unit's name
    };

    virtual ~Attribution() = default;
    // Hands the record to the service. May raise when the service fails.
    virtual void track(const AdRevenue& record) = 0;
};

class Attribution::None : public Attribution {
public:
    void track(const AdRevenue&) override {}
};

}  // namespace platform
