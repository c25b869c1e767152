/*
 * Passes the acceleration to the ShakeDetector base, first in start and then once per frame, and
 * listens to its OnShake.
 */
#include "smoking/AcclerometerCig.h"

#include "ads/AdMoments.h"
#include "engine/core/Engine.h"

namespace game {

namespace {
constexpr int kSmokingScene = 2;
}

void AcclerometerCig::start() {
    begin(engine().input().acceleration());
    OnShake.addListener([this] { ActionToRunWhenShakingDevice(); });
}

void AcclerometerCig::update() {
    if (isShake) return;
    sample(engine().input().acceleration());
}

void AcclerometerCig::ActionToRunWhenShakingDevice() {
    if (isShake) return;
    // Set before the load, so a repeated shake returns early and requests no second load.
    isShake = true;
    engine().loadScene(kSmokingScene);
    requestInterstitial();
}

}  // namespace game
