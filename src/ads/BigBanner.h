// BigBanner: the large banner shown at the quiet moments of every scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class BigBanner : public engine::Component {
public:
    static engine::Ref<BigBanner> instance;  // the newest large banner takes over

    void bannerBigBannerShow();
    void bannerBigBannerHide();

    void awake() override;
    void onDestroy() override;
};

}  // namespace game
