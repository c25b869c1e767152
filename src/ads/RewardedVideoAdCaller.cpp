#include "ads/RewardedVideoAdCaller.h"

#include "ads/AdsManager.h"

namespace game {

void RewardedVideoAdCaller::WatchRewardedVideo() {
    AdsManager* mediation = AdsManager::instance.get();
    if (!mediation) return;
    // The action outlives this press in the presenter, and may outlive this component (a scene
    // left while the video plays): a reward that finds it gone gives nothing.
    mediation->ShowRewardedAd([caller = engine::Ref<RewardedVideoAdCaller>(this)] {
        if (RewardedVideoAdCaller* c = caller.get()) c->VideoWatches();
    });
}

void RewardedVideoAdCaller::VideoWatches() {
    rewardEvent.invoke();
}

}  // namespace game
