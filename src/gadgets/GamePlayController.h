// GamePlayController: the gameplay half of the gadget scene. Restores the sound, haptics, flash
// and photosensitivity settings on their icons, flips them when tapped, forwards presses of the
// touch area to the active gadget, raises the battery warning once per charge and refills the
// battery on recharge, and returns to the collection.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

namespace game {

class ItemParentManager;

class GamePlayController : public engine::Component {
public:
    static inline bool ischeckWarn = false;  // the battery warning is up

    engine::Ref<ItemParentManager> itemParentManager;
    engine::Ref<engine::GameObject> warning;  // the battery warning panel
    engine::Ref<engine::Image> hapticsImg, soundsImg, flashImg;
    engine::Ref<engine::Image> photoSafeImg;  // the photosensitivity icon (optional)
    engine::Ref<engine::GameObject> colorContainer;

    void ToggleSoundPressed();
    void ToggleHapticPressed();
    void ToggleFlashPressed();
    void TogglePhotoSafePressed();
    void ToggleColorPalette();
    void OnItemTapped();
    void OnItemReleased();
    void BackBtnPressed();
    void Recharge();
    void CheckRes();
    void InitialiseSettingsBasedOnPrefs();

    void awake() override;
    void start() override;
    void update() override;

private:
    void tint(engine::Image* icon, int status) const;
    void applySound();
    engine::Color faded{1, 1, 1, 1};
    bool isBatteryOutOnce = false;
};

}  // namespace game
