// AcclerometerCig: lights the rolled cigarette with a shake. The first shake after it is enabled
// loads the smoking scene and asks for an interstitial; later shakes do nothing.
#pragma once

#include "engine/core/Component.h"
#include "smoking/ShakeDetector.h"

namespace game {

class AcclerometerCig : public engine::Component, public ShakeDetector {
public:
    bool isShake = false;  // a shake has been acted on; sampling stops

    void ActionToRunWhenShakingDevice();

    void start() override;
    void update() override;
};

}  // namespace game
