/*
 * Runs two per-frame meters, an inhale bar and a battery, from flags set by the press and release
 * handlers. The handlers flip toStop and isCheckBattery and start effects; update() then moves the
 * amounts and draws them. When the bar reaches 1, fillStep() sets dangerStop, which makes both
 * handlers return at once, and half a second later a routine clears toStop so the bar can drain
 * and lift that lock.
 */
#include "vape/VapeGameManager.h"

#include "ads/AdMoments.h"
#include "engine/core/Engine.h"
#include "engine/media/anim/Animator.h"
#include "engine/media/audio/AudioSource.h"
#include "engine/media/fx/ParticleSystem.h"
#include "engine/media/ui/Ui.h"
#include "engine/store/SettingsStore.h"
#include "game/SceneData.h"
#include "smoking/VapeSoundManager.h"

namespace game {

namespace {
constexpr int kMenuScene = 0;
}  // namespace

// A reference the scene forgot is reported once here; the steps below then skip what it drives.
void VapeGameManager::awake() {
    expectSet(*this, Filler, "Filler");
    expectSet(*this, smoke, "smoke");
    expectSet(*this, _vapeSou, "_vapeSou");
    expectSet(*this, bateryFilerImg, "bateryFilerImg");
    expectSet(*this, warningGb, "warningGb");
    if (Filler && !Filler->gameObject().getComponent<engine::Animator>())
        reportSceneData(*this, "the object of \"Filler\" has no Animator for the danger animation");
}

void VapeGameManager::update() {
    fillStep();
    batteryStep();
}

void VapeGameManager::drawFill() {
    if (auto* bar = Filler.get()) bar->setFillAmount(valueToFill);
}

void VapeGameManager::setDangerAnimation(bool on) {
    auto* bar = Filler.get();
    // Without a bar or an Animator on its object this ends as null, and the danger stop then runs
    // without its animation.
    auto* animator = bar ? bar->gameObject().getComponent<engine::Animator>() : nullptr;
    if (!animator) return;
    animator->setEnabled(on);
    if (!on) animator->rebind();  // back to the unanimated bar
}

void VapeGameManager::fillStep() {
    if (toStop) {
        // The danger steps below must run once; without this return each frame of the half-second
        // wait would start another routine.
        if (dangerStop) return;
        if (valueToFill != 1.0f) {
            // With Speed 0.25 and an empty bar, three frames draw 0.25, 0.5 and 0.75; the fourth
            // reaches 1 and falls through to the danger stop.
            valueToFill += Speed;
            if (valueToFill < 1.0f) return drawFill();
        }
        valueToFill = 1.0f;
        setDangerAnimation(true);
        dangerStop = true;
        if (auto* sound = _vapeSou.get()) sound->stop();
        startRoutine(delayfordanger());
        return drawFill();
    }
    if (valueToFill != 0.0f) valueToFill -= decSpeed;
    // An overshoot, such as 0.1 - 0.25, is clamped to 0. The lock and the danger animation last
    // until this point, not just until the drain begins.
    if (valueToFill <= 0.0f) {
        valueToFill = 0.0f;
        setDangerAnimation(false);
        dangerStop = false;
    }
    drawFill();
}

// At exactly 0 nothing happens until a recharge; below 0 (an overshoot) every accepted press
// drains once more and repeats the empty-battery steps.
void VapeGameManager::batteryStep() {
    if (!isCheckBattery || battervaluedec == 0.0f) return;
    // From 1 at 0.25 a frame, the fourth step lands on exactly 0; at 0.3 it lands near -0.2, the
    // overshoot case.
    battervaluedec -= bateryvalueSpeed;
    if (auto* bar = bateryFilerImg.get()) bar->setFillAmount(battervaluedec);
    if (battervaluedec <= 0.0f) {
        // Ending the drain here keeps the warning and the banner to one showing for each press.
        isCheckBattery = false;
        if (auto* warning = warningGb.get()) warning->setActive(true);
        showLargeBanner();
    }
}

void VapeGameManager::DownVape() {
    if (dangerStop) return;
    toStop = true;
    if (auto* sound = _vapeSou.get()) sound->play();
    isCheckBattery = true;
}

void VapeGameManager::UpVape() {
    if (dangerStop) return;
    toStop = false;
    if (auto* sound = _vapeSou.get()) sound->stop();
    VapeSoundManager::playExhale();
    if (auto* cloud = smoke.get()) cloud->play();
    startRoutine(delay());
    isCheckBattery = false;
}

void VapeGameManager::recharge() {
    engine().settings().setInt("FirstTimeUser", 1);
    hideLargeBanner();
    if (auto* warning = warningGb.get()) warning->setActive(false);
    battervaluedec = 1.0f;
    if (auto* bar = bateryFilerImg.get()) bar->setFillAmount(1.0f);
    requestInterstitial();
}

void VapeGameManager::home() {
    engine().loadScene(kMenuScene);
    requestInterstitial();
}

engine::Routine VapeGameManager::delayfordanger() {
    co_await engine::WaitSeconds{0.5f};
    // Sends fillStep() to its draining branch; dangerStop stays set until the bar is empty.
    toStop = false;
    VapeSoundManager::playDanger();
}

engine::Routine VapeGameManager::delay() {
    co_await engine::WaitSeconds{2.0f};
    if (auto* cloud = smoke.get()) cloud->stop();
}

}  // namespace game
