// AppOpen_Code: the app-open ad. Loads one from the primary network once it has initialised,
// keeps it usable for 4 hours and shows it when the user comes back to the app, except on the
// return from one of the app's own full-screen ads.
#pragma once

#include <chrono>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "platform/PrimaryAds.h"

namespace game {

class AppOpen_Code : public engine::Component {
public:
    static constexpr std::chrono::hours TIMEOUT{4};  // how long a loaded ad stays usable

    platform::AdHandle _ad = 0;  // the loaded ad; 0 when none
    bool isShowingAd = false;
    std::string AppOpenId;
    platform::ScreenOrientation screenOrientation = platform::ScreenOrientation::Portrait;
    engine::WallClock::TimePoint _expireTime{};  // local clock
    // The last load came back without an ad: the next return to the app asks again.
    bool loadFailed = false;

    void LoadOpenApp();
    void CallingAppOpen();
    bool IsAppOpenAdTimedOut() const;  // true while the held ad may still be shown
    void ShowAppOpenAdIfAvailable();
    void paidEvent(const platform::PrimaryAds::AdValue& value);

    void onApplicationFocus(bool focused) override;

private:
    platform::PrimaryAds& ads();
    void loaded(platform::AdHandle ad, const std::optional<platform::AdError>& error);
    std::string describeAd() const;
};

}  // namespace game
