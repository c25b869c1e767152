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
}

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

void AcclerometerLighter::LightUp() {
    if (Lighter* L = chosen()) L->LightUpFlame();
}

}  // namespace game
