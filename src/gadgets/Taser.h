// Taser: a press-and-hold gadget. Held, it crackles (its looping sound), sparks at its
// electrodes and shows its flicker overlay; with flash allowed the torch strobes after a first
// 0.55 s, and with haptics on the device vibrates. Drains the battery while held.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "gadgets/HeldVibration.h"
#include "gadgets/ItemManager.h"

namespace game {

class Taser : public ItemManager {
public:
    static constexpr float kVibration = 1.0f;

    engine::Ref<engine::GameObject> particleEffect;   // the sparks
    engine::Ref<engine::GameObject> transformParent;  // child i: spark position of gadget i
    engine::Ref<engine::GameObject> flickerer;        // the taser's own flicker overlay

    void OnTapped() override;
    void OnReleased() override;
    void OnBackPressed() override;

    void update() override;
    void onDisable() override;

private:
    void placeSparks();
    HeldVibration buzz_;
};

}  // namespace game
