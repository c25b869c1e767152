// Lighter: the item on a lighter's object. Its cap (the first child) is opened by the finger
// (RotateObj) or by a shake (AcclerometerLighter); LighterController lights and puts out the
// flame by the cap's angle. Presses on the touch area only run the base press and release.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "gadgets/ItemManager.h"

namespace engine {
class Animator;
}

namespace game {

class LighterController;
class RotateObj;

class Lighter : public ItemManager {
public:
    engine::Ref<engine::GameObject> flame;
    engine::Ref<engine::GameObject> capRotator;    // the cap, first child
    engine::Ref<RotateObj> rot;                    // the cap's rotation
    engine::Ref<engine::Animator> capRotAnimator;  // the cap's animation ("IsRotateBack")
    engine::Ref<LighterController> lighterController;

    void OnTapped() override {}
    void OnReleased() override {}
    void OnBackPressed() override;
    void LightUpFlame();  // lights without the cap
    void OnShake1();      // eased turn towards open
    void OnShake2();      // eased turn towards closed

    void onEnable() override;
};

}  // namespace game
