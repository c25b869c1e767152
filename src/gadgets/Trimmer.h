// Trimmer: a press-and-hold hair trimmer. Held, it buzzes (its looping sound) and shows its
// flicker overlay, and with haptics on the device vibrates softly. Never uses the torch.
// Drains the battery while held.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "gadgets/HeldVibration.h"
#include "gadgets/ItemManager.h"

namespace game {

class Trimmer : public ItemManager {
public:
    static constexpr float kVibration = 0.45f;

    engine::Ref<engine::GameObject> flickerer;  // the trimmer's own flicker overlay

    void OnTapped() override;
    void OnReleased() override;
    void OnBackPressed() override;

    void update() override;
    void onDisable() override;

private:
    HeldVibration buzz_;
};

}  // namespace game
