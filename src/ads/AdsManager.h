// AdsManager: the mediation network's presenter, reached through its static instance.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class AdsManager : public engine::Component {
public:
    static engine::Ref<AdsManager> instance;  // the first presenter created

    void ShowInterstitial();  // shows the mediation interstitial, or falls back to the primary one

    void awake() override;
    void onDestroy() override;
};

}  // namespace game
