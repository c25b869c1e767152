/*
 * Drives the gadget screen from touch callbacks and one battery check per frame. Each setting
 * button flips the stored value and then reads it back to recolour its icon, so the icons follow
 * the store and not a copy kept here. Presses go to whichever item ItemParentManager reports as
 * active. The battery, sound and containers are reached through ReferenceContainer's mirrors, so
 * its awake has to run before start does here.
 */
#include "gadgets/GamePlayController.h"

#include "ads/AdMoments.h"
#include "engine/core/Engine.h"
#include "engine/media/ui/Ui.h"
#include "engine/store/SettingsStore.h"
#include "gadgets/FlashlightPlugin.h"
#include "gadgets/ItemManager.h"
#include "gadgets/ItemParentManager.h"
#include "gadgets/ObjectAudioManager.h"
#include "gadgets/PreferenceManager.h"
#include "gadgets/ReferenceContainer.h"

namespace game {

void GamePlayController::awake() {
    faded = {1, 1, 1, 0.5f};
}

void GamePlayController::start() {
    setGadgetBattery(1.0f);
    ischeckWarn = false;
    InitialiseSettingsBasedOnPrefs();
}

// A null icon is skipped, so a scene may leave one out. Any non-zero status counts as on; 0 gives
// the half-transparent white set in awake.
void GamePlayController::tint(engine::Image* icon, int status) const {
    if (icon) icon->setColor(status != 0 ? engine::Color::white() : faded);
}

void GamePlayController::applySound() {
    const int on = PreferenceManager::GetSoundStatus(engine().settings());
    tint(soundsImg.get(), on);
    ReferenceContainer::_objAudioManager->ToggleSource(on == 0);
}

void GamePlayController::InitialiseSettingsBasedOnPrefs() {
    const engine::SettingsStore& s = engine().settings();
    applySound();
    tint(hapticsImg.get(), PreferenceManager::GetHapticsStatus(s));
    tint(flashImg.get(), PreferenceManager::GetFlashStatus(s));
    tint(photoSafeImg.get(), PreferenceManager::GetPhotoSafeStatus(s));
}

void GamePlayController::ToggleSoundPressed() {
    PreferenceManager::SetSoundStatus(engine().settings());
    applySound();
}

void GamePlayController::ToggleHapticPressed() {
    PreferenceManager::SetHapticsStatus(engine().settings());
    tint(hapticsImg.get(), PreferenceManager::GetHapticsStatus(engine().settings()));
}

// The torch is not touched here: LighterController::torchStep reads the setting every frame and
// turns the torch off once it is no longer 1.
void GamePlayController::ToggleFlashPressed() {
    PreferenceManager::SetFlashStatus(engine().settings());
    tint(flashImg.get(), PreferenceManager::GetFlashStatus(engine().settings()));
}

void GamePlayController::TogglePhotoSafePressed() {
    PreferenceManager::SetPhotoSafeStatus(engine().settings());
    tint(photoSafeImg.get(), PreferenceManager::GetPhotoSafeStatus(engine().settings()));
}

void GamePlayController::ToggleColorPalette() {
    colorContainer->setActive(!colorContainer->activeSelf());
}

void GamePlayController::OnItemTapped() {
    if (ItemManager* item = itemParentManager->activeItem("GamePlayController.OnItemTapped", false))
        item->OnItemPressed();
}

void GamePlayController::OnItemReleased() {
    if (ItemManager* item = itemParentManager->activeItem("GamePlayController.OnItemReleased", false))
        item->OnItemReleased();
}

void GamePlayController::update() {
    // The flag stops the panel being reopened every frame while the battery sits at 0. Recharge
    // refills before clearing it; clearing it on an empty battery would raise the warning again at
    // the next update.
    if (isBatteryOutOnce || gadgetBattery() > 0.0f) return;
    isBatteryOutOnce = true;
    warning->setActive(true);
    ischeckWarn = true;
}

void GamePlayController::Recharge() {
    engine().settings().setInt("FirstTimeUser", 1);
    hideLargeBanner();
    setGadgetBattery(1.0f);
    warning->setActive(false);
    isBatteryOutOnce = false;
    ischeckWarn = false;
    requestInterstitial();
}

void GamePlayController::CheckRes() {
    setMatchWeight(screenIsWide(engine()) ? 1.0f : 0.0f);
}

void GamePlayController::BackBtnPressed() {
    CheckRes();
    // Called before the container is hidden, so the item can end its sound and effects first.
    if (ItemManager* item = itemParentManager->activeItem("GamePlayController.BackBtnPressed"))
        item->OnBackPressed();
    ReferenceContainer::_gameplayContainer->setActive(false);
    ReferenceContainer::_menuContainer->setActive(true);
    ReferenceContainer::_SelectionContainer->setActive(false);
    switch (ReferenceContainer::lastMenu) {
        case 1:
            ReferenceContainer::_tasersParent->setActive(true);
            break;
        case 0:
            ReferenceContainer::_lightersParent->setActive(true);
            break;
        // Takes 2 and any unexpected value, so some collection is always opened.
        default:
            ReferenceContainer::_trimmersParent->setActive(true);
            break;
    }
    // Lighter::OnBackPressed ends the sound and the flame but not the torch, so it is put out
    // here.
    ReferenceContainer::_flashLight->TurnOff();
}

}  // namespace game
