#include "game/ActiveToggle.h"

#include "game/ShakeHint.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "game/Subsystems.h"

namespace game {

void ActiveToggle::Show() {
    gameObject().setActive(true);
}
void ActiveToggle::Hide() {
    gameObject().setActive(false);
}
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
    registry.add<ShakeHint>("ShakeHint").field("parentSprite", &ShakeHint::parentSprite);
}

}  // namespace game
