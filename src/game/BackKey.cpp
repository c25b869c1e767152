#include "game/BackKey.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/ui/Ui.h"

namespace game {

bool BackKey::canAct() const {
    if (!onBack.bindings.empty() || onBack.listenerCount() > 0) return true;
    const auto* button = gameObject().getComponent<engine::Button>();
    return button && button->isLive() && button->interactable();
}

void BackKey::act() {
    if (!onBack.bindings.empty() || onBack.listenerCount() > 0) {
        onBack.invoke();
        return;
    }
    // Clicked as a finger would: the button's look aside, its sound and its bindings.
    if (auto* button = gameObject().getComponent<engine::Button>())
        button->onPointerClick(engine::PointerEvent{});
}

void BackKey::update() {
    engine::Input& input = engine().input();
    if (!input.backPressed()) return;
    // Every live BackKey sees the key in its update; only the one that should take it does.
    std::vector<BackKey*> live;
    engine().liveOf(live);
    BackKey* chosen = nullptr;
    for (BackKey* k : live)
        if (k->canAct() && (!chosen || k->order > chosen->order)) chosen = k;
    if (chosen != this) return;
    input.takeBack();
    act();
}

}  // namespace game
