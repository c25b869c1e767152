// LighterController: watches a lighter's cap every frame. An open cap (250 degrees) lights the
// flame with its click and the torch; a closed cap (0) or an empty battery puts it out. While it
// burns the battery drains by a fixed amount per frame and, with flash allowed, the torch
// strobes after a first 0.3 s of dark.
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class LighterController : public engine::Component {
public:
    engine::Ref<engine::GameObject> flame;
    bool isTapped = false;      // the lighter is on
    engine::AudioClip clip;     // played once when the flame lights and when it goes out
    float flashDelay = 0.3f;    // seconds; never reset
    bool islighterOff = false;  // the going-out sequence has run since the flame last burned

    void LightItUp();
    void LightOff();

    void onEnable() override;
    void update() override;

private:
    engine::Ref<engine::GameObject> capRotator;
    void flameStep(float battery);
    void torchStep();
};

}  // namespace game
