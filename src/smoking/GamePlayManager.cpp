/*
 * Input and frame work meet in shared flags: OnDownCigret and OnUpCigret raise and lower them, and
 * lateUpdate reads them to move the burn mask, glow, draw bar and battery. A full draw bar sets
 * dangerToStop, which makes both handlers return early. The delayfordanger routine then lowers the
 * draw flags, the bar drains, and reaching empty lifts the stop.
 */
#include "smoking/GamePlayManager.h"

#include "ads/AdMoments.h"
#include "engine/media/anim/Animator.h"
#include "engine/media/audio/AudioSource.h"
#include "engine/media/fx/ParticleSystem.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Ui.h"
#include "game/Required.h"
#include "smoking/VapeSoundManager.h"

namespace game {

engine::Ref<GamePlayManager> GamePlayManager::instance;

namespace {
// A burn position standing exactly here never moves: the scene can park a product unlit.
constexpr float kParkedBurnPosition = 3.3f;
constexpr float kGlowMax = 0.9f;
constexpr float kGlowMin = 0.3f;
}  // namespace

void GamePlayManager::awake() {
    instance = this;
    // Only a pipe uses the bar group, so other products may leave uiBAr unset.
    if (isPipe) uiBAr->setActive(true);
}

void GamePlayManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void GamePlayManager::lateUpdate() {
    if (!isPipe) {
        burnStep();
        glowStep();
    }
    fillStep();
    if (isPipe) batteryStep();
}

void GamePlayManager::burnStep() {
    if (!isBurn) return;
    if (ValueToDec != kParkedBurnPosition) {
        ValueToDec -= isFast ? fastSpeed : burningSpeed;
        maskCig->setLocalPosition({valuesPos.x, ValueToDec, valuesPos.z});
    }
    if (ValueToDec <= endValue) {
        // Cleared first, so the used-up panel and the ad requests come once and not on every later
        // frame.
        isBurn = false;
        requestInterstitial();
        usedUp();
        showLargeBanner();
    }
}

void GamePlayManager::usedUp() {
    if (opsTitle && !finishedTitle.empty()) opsTitle->setText(finishedTitle);
    opsPanel->setActive(true);
}

void GamePlayManager::glowStep() {
    if (isBurningEffect) {
        // Steps per frame and stays within the limits: with speed 0.05 the glow climbs from 0.3 to
        // 0.9 in about 12 frames.
        valueBurn += speed;
        if (valueBurn > kGlowMax) valueBurn = kGlowMax;
    } else {
        valueBurn -= speed;
        if (valueBurn <= kGlowMin) valueBurn = kGlowMin;
    }
    BurnSprite->setColor({1.0f, 1.0f, 1.0f, valueBurn});
}

void GamePlayManager::fillStep() {
    engine::Image& bar = *Filler;
    auto danger = [&bar]() -> engine::Animator& { return required<engine::Animator>(bar.gameObject()); };
    if (isFast || ispipeIn) {
        // The bar stays full while the draw flag is still up, and the danger effects below are not
        // started again.
        if (dangerToStop) return;
        if (valueToFill != 1.0f) {
            // At Speed 0.01 an empty bar fills in about 100 frames of drawing; the frame that
            // reaches 1 falls through to the danger stop.
            valueToFill += Speed;
            if (valueToFill < 1.0f) {
                bar.setFillAmount(valueToFill);
                return;
            }
        }
        valueToFill = 1.0f;
        danger().setEnabled(true);
        dangerToStop = true;
        smokePart->play();
        startRoutine(delayfordanger());
        _CigSound->stop();
        bar.setFillAmount(1.0f);
        return;
    }
    if (valueToFill != 0.0f) valueToFill -= decSpeed;
    if (valueToFill <= 0.0f) {
        valueToFill = 0.0f;
        danger().setEnabled(false);
        danger().rebind();
        // The only place the stop is lifted, so after a full bar the user must wait for it to
        // empty: about 200 frames at decSpeed 0.005.
        dangerToStop = false;
    }
    bar.setFillAmount(valueToFill);
}

void GamePlayManager::batteryStep() {
    if (!isCheckBattery || battervaluedec == 0.0f) return;
    battervaluedec -= bateryvalueSpeed;
    // Drawn before the test below, so the bar also shows the last step down to empty.
    bateryFilerImg->setFillAmount(battervaluedec);
    if (battervaluedec <= 0.0f) {
        isCheckBattery = false;
        usedUp();
        requestInterstitial();
        showLargeBanner();
    }
}

void GamePlayManager::OnDownCigret() {
    if (dangerToStop) return;
    if (isPipe) {
        if (valueToFill <= 1.0f) ispipeIn = true;
        isCheckBattery = true;
    } else if (valueToFill <= 1.0f) {
        isFast = true;
        isBurningEffect = true;
    }
    smokePart->stop();
    _CigSound->play();
}

void GamePlayManager::OnUpCigret() {
    // A release during the danger stop is ignored, so it plays no exhale; delayfordanger lowers
    // the draw flags in its place.
    if (dangerToStop) return;
    smokePart->play();
    if (isPipe) {
        ispipeIn = false;
        isCheckBattery = false;
    } else {
        isFast = false;
        isBurningEffect = false;
    }
    _CigSound->stop();
    VapeSoundManager::playExhale();
    smoke2->play();
    startRoutine(delay());
}

engine::Routine GamePlayManager::delayfordanger() {
    co_await engine::WaitSeconds{0.5f};
    // Lowering these flags sends fillStep into its draining branch, and for a cigarette or cigar
    // also returns burning to the idle speed and lets the glow fade.
    if (isPipe) {
        ispipeIn = false;
    } else {
        isFast = false;
        isBurningEffect = false;
    }
    VapeSoundManager::playDanger();
}

engine::Routine GamePlayManager::delay() {
    co_await engine::WaitSeconds{2.0f};
    smoke2->stop();
}

}  // namespace game
