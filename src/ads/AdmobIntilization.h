// AdmobIntilization: the primary network's presenter, reached through its static instance.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class AdmobIntilization : public engine::Component {
public:
    static engine::Ref<AdmobIntilization> _instance;  // the first presenter created

    void ShowInterstialAd();  // shows the loaded interstitial, if any

    void awake() override;
    void onDestroy() override;
};

}  // namespace game
