#include "ads/AdmobIntilization.h"

namespace game {

engine::Ref<AdmobIntilization> AdmobIntilization::_instance;

void AdmobIntilization::awake() {
    if (!_instance) _instance = this;
}

void AdmobIntilization::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void AdmobIntilization::ShowInterstialAd() {
    // The network side (loading and showing the interstitial) comes with the primary network.
}

}  // namespace game
