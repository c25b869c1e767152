/*
 * Turns press and release calls into one held state, isItemTapped, and runs the subclass hooks
 * when it changes. The animation plays for as long as that state is set. An empty battery ends the
 * press through the same OnItemReleased as a lifted finger, whose later call then does nothing.
 */
#include "gadgets/ItemManager.h"

#include "engine/core/GameObject.h"
#include "engine/media/anim/Animator.h"
#include "engine/media/render/Renderers.h"
#include "gadgets/Lighter.h"
#include "gadgets/ReferenceContainer.h"

namespace game {

void ItemManager::awake() {
    animator = gameObject().getComponent<engine::Animator>();
    sr = gameObject().getComponent<engine::SpriteRenderer>();
}

void ItemManager::onEnable() {
    isLighter = gameObject().getComponent<Lighter>() != nullptr;
}

void ItemManager::OnItemPressed() {
    if (isItemTapped) return;
    isItemTapped = true;
    OnTapped();
    if (auto* a = animator.get()) a->setEnabled(true);
}

void ItemManager::OnItemReleased() {
    if (!isItemTapped) return;
    isItemTapped = false;
    OnReleased();
    // Stopped before the sprite is reset, so the animation does not draw over defaultSprite.
    if (auto* a = animator.get()) a->setEnabled(false);
    if (auto* s = sr.get()) s->setSprite(defaultSprite);
}

void ItemManager::update() {
    if (!isItemTapped || isLighter) return;
    // A full charge lasts about 250 held frames (1 / 0.004), however long each frame takes.
    setGadgetBattery(gadgetBattery() - kDrainPerFrame);
    if (gadgetBattery() <= 0.0f) OnItemReleased();
}

}  // namespace game
