// RewardedVideoAdCaller: a button's rewarded video from the mediation network; the scene's
// actions run when the user has earned the reward.
#pragma once

#include "engine/core/Component.h"
#include "engine/scene/Event.h"

namespace game {

class RewardedVideoAdCaller : public engine::Component {
public:
    engine::Event rewardEvent;  // what the reward gives

    void WatchRewardedVideo();
    void VideoWatches();  // the reward action: runs rewardEvent once
};

}  // namespace game
