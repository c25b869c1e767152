#include "ads/AdsManager.h"

namespace game {

engine::Ref<AdsManager> AdsManager::instance;

void AdsManager::awake() {
    if (!instance) instance = this;
}

void AdsManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void AdsManager::ShowInterstitial() {
    // The network side (mediation interstitial and its fallback) comes with the mediation network.
}

}  // namespace game
