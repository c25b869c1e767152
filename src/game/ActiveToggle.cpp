/*
 * Switches a component's own object on and off through its active flag, and adds that component to
 * the registry along with three others shared across the game. The ops carry the method names as
 * text.
 */
#include "game/ActiveToggle.h"

#include "engine/core/GameObject.h"
#include "engine/media/ui/Ui.h"
#include "engine/scene/Registry.h"
#include "game/BackKey.h"
#include "game/FitViewToLayout.h"
#include "game/ShakeHint.h"
#include "game/Subsystems.h"

namespace game {

void ActiveToggle::Show() {
    gameObject().setActive(true);
}
void ActiveToggle::Hide() {
    gameObject().setActive(false);
}
// Flips the object's own flag, whatever state its parents are in.
void ActiveToggle::Toggle() {
    gameObject().setActive(!gameObject().activeSelf());
}
void ActiveToggle::SetActive(bool active) {
    gameObject().setActive(active);
}

void registerCommonComponents(engine::Registry& registry) {
    registry.add<ActiveToggle>("ActiveToggle")
        .op("Show", &ActiveToggle::Show)
        .op("Hide", &ActiveToggle::Hide)
        .op("Toggle", &ActiveToggle::Toggle)
        .op("SetActive", &ActiveToggle::SetActive);
    // An order left at 0 loses to any higher one among the live keys able to act.
    registry.add<BackKey>("BackKey").field("order", &BackKey::order).field("onBack", &BackKey::onBack);
    registry.add<FitViewToLayout>("FitViewToLayout").field("canvas", &FitViewToLayout::canvas);
    registry.add<ShakeHint>("ShakeHint").field("parentSprite", &ShakeHint::parentSprite);
}

}  // namespace game
