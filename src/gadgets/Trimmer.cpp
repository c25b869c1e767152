/*
 * Tapping starts the sound and the overlay, and releasing or going back undoes both by the same
 * path. While held, update keeps the vibration going and sets the shared flicker from the flash
 * setting.
 */
#include "gadgets/Trimmer.h"

#include "engine/core/Engine.h"
#include "gadgets/ObjectAudioManager.h"
#include "gadgets/PreferenceManager.h"
#include "gadgets/ReferenceContainer.h"

namespace game {

void Trimmer::OnTapped() {
    ReferenceContainer::_objAudioManager->PlayObjAudio(clip);
    flickerer->setActive(true);
}

void Trimmer::OnReleased() {
    ReferenceContainer::_objAudioManager->PauseObjAudio();
    flickerer->setActive(false);
    hideSharedFlicker();
    buzz_.release(engine());
}

void Trimmer::OnBackPressed() {
    OnReleased();
}

void Trimmer::update() {
    ItemManager::update();
    const engine::SettingsStore& settings = engine().settings();
    // Checked every frame, so switching haptics off during a hold ends the vibration at the next
    // update.
    if (PreferenceManager::GetHapticsStatus(settings) == 0 || !isItemTapped) {
        buzz_.release(engine());
        return;
    }
    buzz_.hold(engine(), kVibration);
    const int flash = PreferenceManager::GetFlashStatus(settings);
    if (flash == 0)
        ReferenceContainer::_flickerer->setActive(false);
    else if (flash == 1)
        ReferenceContainer::_flickerer->setActive(true);
}

void Trimmer::onDisable() {
    // Covers a hold cut short by disabling, when no release may follow.
    buzz_.release(engine());
}

}  // namespace game
