/*
 * Drives the workshop as a small state machine whose state is countTask. A drag in TobaccoDrag
 * finds this object through _instance and schedules delay, which unlocks the done button. TaskDone
 * then moves on one step: the first call swaps tobacco for moistening and locks the button again,
 * the second hides the button and starts rolling(), which ends by enabling the shake component.
 */
#include "rolling/RollingSceneManagerScript.h"

#include "ads/AdMoments.h"
#include "engine/core/Engine.h"
#include "engine/media/anim/Animator.h"
#include "engine/media/ui/Ui.h"
#include "game/SceneData.h"
#include "menu/Selection.h"
#include "smoking/AcclerometerCig.h"

namespace game {

engine::Ref<RollingSceneManagerScript> RollingSceneManagerScript::_instance;

namespace {
constexpr int kMenuScene = 0;
// This indexes handIndication while the next two index textsImg; the hint and the moistening
// picture share the value 1 but can change independently.
constexpr int kSalivaHint = 1;
constexpr int kSalivaPicture = 1;
constexpr int kRollingPicture = 2;
}  // namespace

// The two vectors are not checked here, since entryOf looks them up by index when a step needs
// them. Later code tests each of these references again, so an unset one skips only its own part
// of a step.
void RollingSceneManagerScript::awake() {
    expectSet(*this, _textstoInd, "_textstoInd");
    expectSet(*this, doneBtn, "doneBtn");
    expectSet(*this, Tobacoo, "Tobacoo");
    expectSet(*this, Saliva, "Saliva");
    expectSet(*this, _Acclerometer, "_Acclerometer");
    expectSet(*this, rollarPage, "rollarPage");
    expectSet(*this, rot, "rot");
}

void RollingSceneManagerScript::start() {
    _instance = this;
    Selection::isDoit = true;  // the smoking scene then shows the hand-rolled cigarette
}

void RollingSceneManagerScript::onDestroy() {
    // Clears the pointer only while it still names this object, so a manager that has already
    // taken over is not wiped by the old one's destruction.
    if (_instance == this) _instance = nullptr;
}

void RollingSceneManagerScript::showHint(int index) {
    auto* hint = entryOf(*this, handIndication, index, "handIndication", "the hint index");
    if (hint && *hint) (*hint)->setActive(true);
}

void RollingSceneManagerScript::showPicture(int index) {
    auto* picture = entryOf(*this, textsImg, index, "textsImg", "the picture index");
    if (picture && _textstoInd) _textstoInd->setSprite(*picture);
}

void RollingSceneManagerScript::setDoneAnimation(bool on) {
    auto* button = doneBtn.get();
    auto* animator = button ? button->gameObject().getComponent<engine::Animator>() : nullptr;
    if (!animator) return;
    animator->setEnabled(on);
    if (!on) animator->rebind();
}

void RollingSceneManagerScript::delay() {
    // TobaccoDrag reads the same flag and schedules no more calls once it is set.
    if (isDoneBtnCheck) return;
    if (auto* button = doneBtn.get()) button->setInteractable(true);
    setDoneAnimation(true);
    isDoneBtnCheck = true;
}

void RollingSceneManagerScript::TaskDone() {
    if (countTask == 0) {
        countTask = 1;
        showHint(kSalivaHint);
        if (auto* step = Tobacoo.get()) step->setActive(false);
        if (auto* step = Saliva.get()) step->setActive(true);
        showPicture(kSalivaPicture);
        if (auto* button = doneBtn.get()) button->setInteractable(false);
        setDoneAnimation(false);
        // Lets the next drag schedule delay again; left true, the button locked just above would
        // stay locked.
        isDoneBtnCheck = false;
    } else if (countTask == 1) {
        // Back to 0 although the paper now rolls, so countTask alone does not tell the tobacco
        // step from the rolling.
        countTask = 0;
        if (auto* step = Saliva.get()) step->setActive(false);
        if (auto* button = doneBtn.get()) button->gameObject().setActive(false);
        showPicture(kRollingPicture);
        if (auto* animator = rollarPage.get()) animator->setEnabled(true);
        startRoutine(rolling());
    } else {
        reportSceneData(*this, "countTask is " + std::to_string(countTask) + ", not a step (0 or 1)");
    }
}

engine::Routine RollingSceneManagerScript::rolling() {
    co_await engine::WaitSeconds{0.2f};
    if (auto* prompt = rot.get()) prompt->setActive(true);
    if (auto* shake = _Acclerometer.get()) shake->setEnabled(true);
}

void RollingSceneManagerScript::home() {
    requestInterstitial();
    engine().loadScene(kMenuScene);
    Selection::clearProductFlags();  // isDoit stays set; the menu clears it
}

}  // namespace game
