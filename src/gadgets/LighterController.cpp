#include "gadgets/LighterController.h"

#include "engine/core/Engine.h"
#include "gadgets/FlashlightPlugin.h"
#include "gadgets/ItemManager.h"
#include "gadgets/ObjectAudioManager.h"
#include "gadgets/PreferenceManager.h"
#include "gadgets/ReferenceContainer.h"

namespace game {

namespace {
constexpr float kOpenAngle = 250.0f;
constexpr float kFirstFlashDelay = 0.3f;
}  // namespace

void LighterController::onEnable() {
    capRotator = gameObject().childCount() > 0 ? &gameObject().child(0) : nullptr;
}

// Lighting also clears `islighterOff`: the flame burns again, so closing the cap must put it
// out even when no frame has drained the battery since (a shake that closes the cap in the
// frame it lit would otherwise leave the flame burning under a shut cap).
void LighterController::LightItUp() {
    ReferenceContainer::_objAudioManager->PlayObjAudioOnce(clip);
    flame->setActive(true);
    isTapped = true;
    islighterOff = false;
    if (PreferenceManager::GetFlashStatus(engine().settings()) == 1)
        ReferenceContainer::_flashLight->TurnOn();
}

void LighterController::LightOff() {
    ReferenceContainer::_objAudioManager->PlayObjAudioOnce(clip);
    flame->setActive(false);
    isTapped = false;
    ReferenceContainer::_flashLight->TurnOff();
}

void LighterController::update() {
    if (isTapped && flame->activeSelf()) {
        setGadgetBattery(gadgetBattery() - ItemManager::kDrainPerFrame);
        islighterOff = false;
    }
    flameStep(gadgetBattery());
    torchStep();
}

void LighterController::flameStep(float b) {
    if (b <= 0.0f) {
        if (!islighterOff) {
            islighterOff = true;
            LightOff();
        }
        return;
    }
    if (!capRotator) return;
    const float angle = capRotator->localEulerAngles().z;
    if (angle == kOpenAngle && !flame->activeSelf()) {
        LightItUp();
    } else if (angle == 0.0f && !islighterOff) {
        islighterOff = true;
        LightOff();
    }
}

void LighterController::torchStep() {
    FlashlightPlugin& torch = *ReferenceContainer::_flashLight;
    if (PreferenceManager::GetFlashStatus(engine().settings()) == 1 && isTapped) {
        if (flashDelay <= 0.0f || flashDelay == kFirstFlashDelay) torch.Toggle();
        flashDelay -= engine().time().deltaTime;
    } else {
        torch.TurnOff();
    }
}

}  // namespace game
