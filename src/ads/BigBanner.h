// BigBanner: the large banner (a medium rectangle) shown at the quiet moments of every scene.
// Prefers the mediation network's MREC when that network is allowed and has one loaded, and
// otherwise shows its own primary-network view, loaded hidden in advance.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/PrimaryAds.h"

namespace game {

class BigBanner : public engine::Component {
public:
    static engine::Ref<BigBanner> instance;  // the newest large banner takes over
    static platform::AdHandle bannerView;    // the primary network's view; 0 when none
    static constexpr const char* test_bannerID = "ca-app-pub-3940256099942544/6300978111";

    platform::AdPosition adsPosition = platform::AdPosition::Center;
    std::string bannerID = test_bannerID;

    void RequestBanner();  // creates and loads the view, hidden
    void toSenRquest();
    void bannerBigBannerShow();
    void bannerBigBannerHide();
    void paidEvent(const platform::PrimaryAds::AdValue& value);

    void awake() override;
    void onDestroy() override;

    // Every large banner created, oldest first: when the newest goes (a duplicate object of a
    // menu reload), the one before it takes the static instance back. Only this class uses it;
    // it is public for its registration, which empties it at every reset of the statics.
    static std::vector<engine::Ref<BigBanner>> created_;

private:
    platform::PrimaryAds& ads();
};

}  // namespace game
