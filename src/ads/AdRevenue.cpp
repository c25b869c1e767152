#include "ads/AdRevenue.h"

#include "platform/Analytics.h"
#include "platform/Attribution.h"
#include "platform/Platform.h"

namespace game {

double primaryRevenue(int64_t micros) {
    const float revenue = static_cast<float>(micros) / 1000000.0f;
    return static_cast<double>(revenue);
}

void reportPrimaryRevenue(engine::Engine& engine, const platform::PrimaryAds::AdValue& value) {
    const double revenue = primaryRevenue(value.micros);
    // The currency the value carries is logged by the callers; the reports always say USD.
    try {
        platform::service<platform::Attribution>(engine).track({"admob_sdk", revenue, "USD", {}, {}});
    } catch (...) {
        // A failing attribution service must not cost the analytics report.
    }
    try {
        platform::service<platform::Analytics>(engine).logEvent(
            "ad_impression",
            {{"ad_platform", std::string("AdMob")}, {"value", revenue}, {"currency", std::string("USD")}});
    } catch (...) {
    }
}

void reportMediationRevenue(engine::Engine& engine, const std::string& /*adUnitId*/,
                            const platform::MediationAds::ImpressionData& impression) {
    try {
        const double revenue = impression.revenue;
        platform::service<platform::Analytics>(engine).logEvent(
            "ad_impression", {{"ad_platform", std::string("AppLovin")},
                              {"ad_source", impression.networkName},
                              {"ad_unit_name", impression.adUnitIdentifier},
                              {"ad_format", impression.adFormat},
                              {"value", revenue},
                              {"currency", std::string("USD")}});
        platform::service<platform::Attribution>(engine).track(
            {"applovin_max_sdk", revenue, "USD", impression.networkName,
             impression.adFormat + "_" + impression.adUnitIdentifier});
    } catch (...) {
        // Dropped: a report is worth less than the ad flow around it.
    }
}

}  // namespace game
