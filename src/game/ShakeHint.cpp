/*
 * Decides afresh on enabling and every frame whether the object's text is enabled, from the
 * device's accelerometer and, if a sprite name is set, the parent's image.
 */
#include "game/ShakeHint.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/ui/Ui.h"

namespace game {

void ShakeHint::onEnable() {
    refresh();
}

void ShakeHint::update() {
    refresh();
}

void ShakeHint::refresh() {
    auto* text = gameObject().getComponent<engine::Text>();
    if (!text) return;
    bool shown = !engine().device().hasAccelerometer();
    if (shown && !parentSprite.empty()) {
        const engine::GameObject* parent = gameObject().parent();
        const auto* image = parent ? parent->getComponent<engine::Image>() : nullptr;
        // A missing parent or Image counts as no match and hides the text.
        shown = image && image->sprite().name == parentSprite;
    }
    if (text->enabled() != shown) text->setEnabled(shown);
}

}  // namespace game
