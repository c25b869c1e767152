/*
 * Turns a button press into a rewarded-ad check, skipped when the network is unreachable or no
 * primary-network component exists.
 */
#include "ads/WatchVideo.h"

#include "ads/AdmobIntilization.h"
#include "engine/core/Engine.h"

namespace game {

void WatchVideo::CallRewardedAd() {
    if (!engine().device().networkReachable()) return;
    if (AdmobIntilization* primary = AdmobIntilization::_instance.get()) primary->HasRewardedAvaiable();
}

}  // namespace game
