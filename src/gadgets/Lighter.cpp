#include "gadgets/Lighter.h"

#include "engine/core/Engine.h"
#include "engine/media/anim/Animator.h"
#include "gadgets/AcclerometerLighter.h"
#include "gadgets/FlashlightPlugin.h"
#include "gadgets/LighterController.h"
#include "gadgets/ObjectAudioManager.h"
#include "gadgets/PreferenceManager.h"
#include "gadgets/ReferenceContainer.h"
#include "gadgets/RotateObj.h"

namespace game {

void Lighter::onEnable() {
    isLighter = true;
    if (gameObject().childCount() == 0) {
        log().error("Lighter on " + gameObject().path() + ": it has no cap (no first child)");
        capRotator = nullptr;
    } else {
        capRotator = &gameObject().child(0);
        rot = capRotator->getComponent<RotateObj>();
        capRotAnimator = capRotator->getComponent<engine::Animator>();
    }
    lighterController = gameObject().getComponent<LighterController>();
    // A cap animation cut short (back pressed mid-turn, the scene left) never reaches its end
    // and so never clears the flag; without this, shakes would stop flipping the cap for good.
    AcclerometerLighter::isShakePlaying = false;
}

void Lighter::OnBackPressed() {
    ReferenceContainer::_objAudioManager->PauseObjAudio();
    if (capRotator) capRotator->setLocalEulerAngles({0, 0, 0});
    flame->setActive(false);
}

void Lighter::LightUpFlame() {
    if (!(gadgetBattery() > 0.0f)) return;
    ReferenceContainer::_objAudioManager->PlayObjAudio(clip);
    flame->setActive(true);
    lighterController->isTapped = true;
    lighterController->islighterOff = false;  // see LighterController::LightItUp
    if (PreferenceManager::GetFlashStatus(engine().settings()) == 1)
        ReferenceContainer::_flashLight->TurnOn();
}

void Lighter::OnShake1() {
    rot->isMoving = true;
    rot->dir = true;
}

void Lighter::OnShake2() {
    rot->isMoving = true;
    rot->dir = false;
}

}  // namespace game
