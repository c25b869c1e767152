#include "gadgets/AcclerometerLighter.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/media/anim/Animator.h"
#include "gadgets/GamePlayController.h"
#include "gadgets/Lighter.h"
#include "gadgets/LighterController.h"
#include "gadgets/ReferenceContainer.h"

namespace game {

namespace {
const std::string kRotateBack = "IsRotateBack";
constexpr float kOpenAngle = 250.0f;
// Longer than any cap animation: advancing by it plays a run to its end at once.
constexpr double kWholeRun = 60.0;

// The finger (RotateObj) may have opened or shut the cap since its animation last ran; the
// animation then still remembers the other pose, and flipping "IsRotateBack" would make the cap
// jump to where that run starts (a shut cap flashing open and lighting for a frame, an open one
// slamming shut and swinging open again). Brings the animation in line with the cap at rest,
// without moving it, so that the flip turns the cap from where the user left it.
void alignWithCap(engine::Animator& anim, const engine::GameObject& cap) {
    const float angle = cap.localEulerAngles().z;
    const bool open = anim.getBool(kRotateBack);
    if (angle == 0.0f && open) {
        anim.rebind();  // back to its closed start, as when the lighter is shown
    } else if (angle == kOpenAngle && !open) {
        anim.setBool(kRotateBack, true);
        anim.advance(kWholeRun);  // the opening run, played out: it ends on this very pose
        anim.setEnabled(true);    // its end event stopped the controller
    }
}
}  // namespace

void AcclerometerLighter::start() {
    setMatchWeight(1.0f);
    begin(engine().input().acceleration());
    OnShake.addListener([this] { ActionToRunWhenShakingDevice2(); });
}

void AcclerometerLighter::update() {
    if (GamePlayController::ischeckWarn) return;
    sample(engine().input().acceleration());
}

Lighter* AcclerometerLighter::chosen() {
    if (itemSel < 0 || itemSel >= static_cast<int>(item.size())) {
        log().error("AcclerometerLighter: itemSel " + std::to_string(itemSel) +
                    " is not a lighter of the list (" + std::to_string(item.size()) + " entries)");
        return nullptr;
    }
    return item[static_cast<size_t>(itemSel)].get();
}

void AcclerometerLighter::ActionToRunWhenShakingDevice2() {
    log().info("this is my shake1");
    if (item.empty()) return;
    log().info("this is my shake2");
    Lighter* L = chosen();
    if (!L) return;
    engine::Animator* cap = L->capRotAnimator.get();
    if (!cap) return;  // never shown yet: its cap has not been looked up
    cap->setEnabled(true);
    if (isShakePlaying) return;
    if (L->capRotator) alignWithCap(*cap, *L->capRotator);
    LighterController* controller = L->lighterController.get();
    if (cap->getBool(kRotateBack)) {
        cap->setBool(kRotateBack, false);
        if (controller) controller->isTapped = false;
    } else {
        cap->setBool(kRotateBack, true);
        if (controller) controller->isTapped = true;
    }
    isShakePlaying = true;
}

bool AcclerometerLighter::CloseCap(Lighter& L) {
    engine::Animator* cap = L.capRotAnimator.get();
    if (!cap || isShakePlaying || !L.capRotator) return false;
    alignWithCap(*cap, *L.capRotator);
    if (!cap->getBool(kRotateBack)) return false;
    cap->setEnabled(true);
    cap->setBool(kRotateBack, false);
    if (L.lighterController) L.lighterController->isTapped = false;
    isShakePlaying = true;
    return true;
}

void AcclerometerLighter::LightUp() {
    if (Lighter* L = chosen()) L->LightUpFlame();
}

}  // namespace game
