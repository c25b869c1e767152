/*
 * Taps start the sound, sparks and overlay, and releasing or going back stops them. Between the
 * two, update reads the flash and haptics settings every frame, so a change made during a hold
 * takes effect at once. It drives the vibration, the torch and the shared flicker, which other
 * gadgets also reach through ReferenceContainer.
 */
#include "gadgets/Taser.h"

#include <string>

#include "engine/core/Engine.h"
#include "gadgets/FlashlightPlugin.h"
#include "gadgets/ObjectAudioManager.h"
#include "gadgets/PreferenceManager.h"
#include "gadgets/ReferenceContainer.h"

namespace game {

namespace {
constexpr float kFirstFlashDelay = 0.55f;
}

void Taser::placeSparks() {
    const int i = PreferenceManager::GetCurrentItemInd(engine().settings());
    engine::GameObject& anchors = *transformParent;
    // A selection without an anchor is logged and the tap carries on, with the sparks at their
    // previous position.
    if (i < 0 || i >= anchors.childCount()) {
        log().error("Taser on " + gameObject().path() + ": " + anchors.path() + " has no spark anchor " +
                    std::to_string(i) + " (it has " + std::to_string(anchors.childCount()) +
                    "); the sparks stay where they are");
        return;
    }
    particleEffect->setLocalPosition(anchors.child(i).localPosition());
}

void Taser::OnTapped() {
    ReferenceContainer::_objAudioManager->PlayObjAudio(clip);
    // The sparks are moved before they are shown, so they do not appear at the last gadget's
    // anchor.
    placeSparks();
    particleEffect->setActive(true);
    flickerer->setActive(true);
}

void Taser::OnReleased() {
    ReferenceContainer::_objAudioManager->PauseObjAudio();
    particleEffect->setActive(false);
    flickerer->setActive(false);
    hideSharedFlicker();
    ReferenceContainer::_flashLight->TurnOff();
    buzz_.release(engine());
}

void Taser::OnBackPressed() {
    ReferenceContainer::_objAudioManager->PauseObjAudio();
    particleEffect->setActive(false);
    flickerer->setActive(false);
    hideSharedFlicker();
    buzz_.release(engine());
}

void Taser::update() {
    ItemManager::update();
    const engine::SettingsStore& settings = engine().settings();
    const int flash = PreferenceManager::GetFlashStatus(settings);
    const int haptics = PreferenceManager::GetHapticsStatus(settings);
    if (isItemTapped && haptics != 0)
        buzz_.hold(engine(), kVibration);
    else
        buzz_.release(engine());
    if ((flash == 0 && haptics == 0) || !isItemTapped) return;
    if (flash == 1) {
        // Toggles while flashDelay is exactly 0.55, then not again until the countdown reaches
        // zero or below; at 0.02 s a frame that is about 28 frames. From there it toggles on each
        // pass, as nothing here resets the delay.
        if (flashDelay <= 0.0f || flashDelay == kFirstFlashDelay) ReferenceContainer::_flashLight->Toggle();
        flashDelay -= engine().time().deltaTime;
    }
    // Flash 0 gets this far only with haptics on, because the return above takes the case where
    // both are off.
    if (flash == 0) {
        ReferenceContainer::_flickerer->setActive(false);
        ReferenceContainer::_flashLight->TurnOff();
    } else if (flash == 1) {
        ReferenceContainer::_flickerer->setActive(true);
    }
}

void Taser::onDisable() {
    // Being disabled in mid-hold need not pass through OnReleased, so the vibration is let go here
    // too.
    buzz_.release(engine());
}

}  // namespace game
