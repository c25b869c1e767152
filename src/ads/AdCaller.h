// AdCaller: the ad pacer. Grants an interstitial request only after a cooldown, skips it when
// the device is offline, and sends two granted requests in three to the primary network and the
// third to the mediation network.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class AdCaller : public engine::Component {
public:
    static engine::Ref<AdCaller> _inst;  // the first pacer created; every scene calls it
    static int _countAds;  // granted requests sent to the primary network since the last mediation one: 0..2

    float time = 30.0f;    // cooldown after a granted request, game seconds
    bool isShowAd = true;  // a request may be granted now

    void callads();           // the paced request
    void callads2();          // the unpaced request: reachability and rotation
    void TimeCounterForAd();  // ends the cooldown; scheduled by name

    void awake() override;
    void onDestroy() override;
};

}  // namespace game
