/*
 * Each frame's button state goes to show(), which scales and brightens the child objects only when
 * that state changes; disabling the component takes the same path as letting go.
 */
#include "vape/HeldLook.h"

#include "engine/core/GameObject.h"
#include "engine/media/render/Renderers.h"

namespace game {

void HeldLook::update() {
    const engine::PointerTrigger* button = trigger.get();
    show(button && button->isPressed());
}

void HeldLook::onDisable() {
    show(false);
}

void HeldLook::show(bool held) {
    // Without this return, a second held frame would save the already enlarged halo as the look to
    // go back to, and 1.12 would multiply up frame by frame.
    if (held == held_) return;
    held_ = held;
    engine::GameObject* halo = gameObject().findChild("Halo");
    engine::GameObject* body = gameObject().findChild("Body");
    auto* glow = halo ? halo->getComponent<engine::SpriteRenderer>() : nullptr;
    if (held) {  // what it was, to go back to
        if (glow) haloColor_ = glow->color();
        if (halo) haloScale_ = halo->localScale();
        if (body) bodyScale_ = body->localScale();
    }
    if (glow) glow->setColor(held ? engine::Color{haloColor_.r, haloColor_.g, haloColor_.b, 1} : haloColor_);
    if (halo) halo->setLocalScale(held ? haloScale_ * 1.12f : haloScale_);
    if (body)
        body->setLocalScale(held ? engine::Vec3{bodyScale_.x * 0.97f, bodyScale_.y * 0.97f, bodyScale_.z}
                                 : bodyScale_);
}

}  // namespace game
