// Ad revenue reporting: every paid event of either network becomes an "ad_impression" analytics
// event and an attribution record, always in "USD".
#pragma once

#include <string>

#include "engine/core/Engine.h"
#include "platform/MediationAds.h"
#include "platform/PrimaryAds.h"

namespace game {

// The revenue the primary network's value reports: micros to currency units in single
// precision, as the reports have always carried it (1500 micros reads 0.001500000013038516).
double primaryRevenue(int64_t micros);

// The primary network's handler (banner, interstitial, rewarded, app-open and large banner):
// attribution first, then analytics. Each report is made even when the other raised.
void reportPrimaryRevenue(engine::Engine& engine, const platform::PrimaryAds::AdValue& value);

// The mediation network's handler (all four formats): analytics first, then attribution; a
// failure inside drops the rest of the report. The unit reported is the impression's own.
void reportMediationRevenue(engine::Engine& engine, const std::string& adUnitId,
                            const platform::MediationAds::ImpressionData& impression);

}  // namespace game
