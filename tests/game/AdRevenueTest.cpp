// Revenue reports of both networks: the single-precision primary revenue, the parameter order,
// the sources and the currency, and a failing service that must not cost the other report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AdFakes.h"
#include "ads/AdRevenue.h"
#include "ads/AdsManager.h"

namespace gametest {

using ::testing::ElementsAre;
using Format = platform::MediationAds::Format;

// The reports hold what a float can hold, not the decimal amount. 1500 micros becomes the float
// nearest 0.0015, which widens to the double 0.001500000013038516; 123456789 first rounds to
// 123456792, the nearest float, so the quotient prints as 123.45679473876953. The EUR and JPY
// cases show that the currency of the event is replaced by USD with no conversion of the amount.
TEST(AdRevenue, PrimaryValuesAreMicrosInSinglePrecisionAlwaysInUsd) {
    struct Case {
        int64_t micros;
        const char* currency;
        const char* revenue;
    } cases[] = {{1000000, "EUR", "1"},
                 {1500, "USD", "0.001500000013038516"},
                 {0, "JPY", "0"},
                 {123456789, "USD", "123.45679473876953"}};
    for (const Case& c : cases) {
        AdWorld w;
        w.load(0);
        game::reportPrimaryRevenue(*w.engine,
                                   {c.micros, c.currency, platform::PrimaryAds::Precision::Estimated});
        const std::string r = c.revenue;
        EXPECT_THAT(w.attribution->calls.take(), ElementsAre("track admob_sdk " + r + " USD null null"));
        EXPECT_THAT(
            w.analytics->calls.take(),
            ElementsAre("log_event ad_impression ad_platform=\"AdMob\" value=" + r + " currency=\"USD\""));
    }
    // Exact equality holds because both sides divide in float and widen afterwards; dividing in
    // double would give 0.0015 and fail.
    EXPECT_EQ(game::primaryRevenue(1500), static_cast<double>(1500.0f / 1000000.0f));
}

// One service raises in each pass. Both still show one call, the raising one included, so a
// failure neither leaves the function nor keeps the other service from being called.
TEST(AdRevenue, APrimaryReportSurvivesEitherServiceFailing) {
    for (bool attributionRaises : {true, false}) {
        AdWorld w;
        w.load(0);
        w.attribution->raise = attributionRaises;
        w.analytics->raise = !attributionRaises;
        EXPECT_NO_THROW(game::reportPrimaryRevenue(*w.engine, {2000000, "USD", {}}));
        EXPECT_EQ(w.attribution->calls.take().size(), 1u);
        EXPECT_EQ(w.analytics->calls.take().size(), 1u);
    }
}

// Mediation revenue stays a double, and the attribution unit is the format, an underscore and the
// unit name: INTER and abc give INTER_abc. Empty names are passed on as they are, so the unit
// shrinks to a lone underscore and the missing network leaves two spaces.
TEST(AdRevenue, MediationImpressionsReportSixParametersThenTheRecord) {
    struct Case {
        platform::MediationAds::ImpressionData data;
        std::string analytics, attribution;
    } cases[] = {
        {{"abc", "INTER", "N", 0.25},
         "log_event ad_impression ad_platform=\"AppLovin\" ad_source=\"N\" ad_unit_name=\"abc\" "
         "ad_format=\"INTER\" "
         "value=0.25 currency=\"USD\"",
         "track applovin_max_sdk 0.25 USD N INTER_abc"},
        {{"", "", "", 0.0},
         "log_event ad_impression ad_platform=\"AppLovin\" ad_source=\"\" ad_unit_name=\"\" ad_format=\"\" "
         "value=0 "
         "currency=\"USD\"",
         "track applovin_max_sdk 0 USD  _"},
    };
    for (const Case& c : cases) {
        AdWorld w;
        w.startNetworks();
        // The event arrives as a Banner for max-banner while its data says INTER and abc; the
        // expected texts follow the data.
        w.mediation->paid(Format::Banner, "max-banner", c.data);  // through the presenter's subscription
        w.frames(1);
        EXPECT_THAT(w.analytics->calls.take(), ElementsAre(c.analytics));
        EXPECT_THAT(w.attribution->calls.take(), ElementsAre(c.attribution));
    }
    AdWorld w;
    w.startNetworks();
    w.analytics->raise = true;  // caught inside the handler; the record after it is dropped
    EXPECT_NO_THROW(game::AdsManager::instance->AdRevenuePaidEvent("u", {"u", "MREC", "standin", 1.0}));
    // Analytics goes first on this path, so its failure costs the attribution record, unlike in
    // the primary reports.
    EXPECT_TRUE(w.attribution->calls.take().empty());
}

TEST(AdRevenue, EveryPaidEventOfEveryFormatIsLoggedAndReported) {
    AdWorld w;
    w.startNetworks();
    using FullScreen = platform::PrimaryAds::FullScreen;
    platform::AdHandle inter = w.primary->completeLoad(FullScreen::Interstitial);
    platform::AdHandle reward = w.primary->completeLoad(FullScreen::Rewarded);
    platform::AdHandle appOpen = w.primary->completeLoad(FullScreen::AppOpen);
    w.frames(1);
    platform::PrimaryAds::AdValue v{1500, "GBP", {}};
    // Drops the lines of start-up and loading, so that the check below sees just those of the paid
    // events.
    w.takeLogs();
    w.primary->bannerEvents[1].paid(v);
    w.primary->adEvents[inter].paid(v);
    w.primary->adEvents[reward].paid(v);
    w.primary->adEvents[appOpen].paid(v);
    w.primary->bannerEvents[2].paid(v);
    for (Format f : {Format::Interstitial, Format::Rewarded, Format::Banner, Format::Mrec})
        w.mediation->paid(f, "u", {"u", "F", "standin", 0.5});
    // Five lines for nine events: the mediation events are reported without a log line. The log
    // keeps the raw micros and GBP, while the report carries the converted value in USD.
    EXPECT_THAT(w.takeLogs(),
                ElementsAre("info: Banner view paid 1500 GBP.", "info: Interstitial ad paid 1500 GBP.",
                            "info: Rewarded ad paid 1500 GBP.", "info: AppOpen view paid 1500 GBP.",
                            "info: BigBanner view paid 1500 GBP."));
    EXPECT_EQ(w.attribution->calls.count("track admob_sdk 0.001500000013038516 USD null null"), 5);
    EXPECT_EQ(w.attribution->calls.count("track applovin_max_sdk 0.5 USD standin F_u"), 4);
}

}  // namespace gametest
