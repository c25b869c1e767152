// WatchVideo: a button that asks the primary network whether a rewarded ad is ready, which makes
// it load one when none is.
#pragma once

#include "engine/core/Component.h"

namespace game {

class WatchVideo : public engine::Component {
public:
    void CallRewardedAd();
};

}  // namespace game
