/*
 * Reads the menu's sticker choice from Selection at each enable and applies it as a sprite and a
 * scale.
 */
#include "smoking/CigarStickerScript.h"

#include "engine/core/GameObject.h"
#include "engine/media/render/Renderers.h"
#include "game/SceneData.h"
#include "menu/Selection.h"

namespace game {

namespace {
constexpr int kWideSticker = 7;
constexpr engine::Vec3 kWideStickerScale{1.1945f, 0.9108f, 1.1945f};
}  // namespace

void CigarStickerScript::onEnable() {
    const int sticker = Selection::stickerSel;
    if (auto* sprite = entryOf(*this, _stickSprite, sticker, "_stickSprite", "stickerSel"))
        _gbSprender->setSprite(*sprite);
    // Written for every sticker, so a change from 7 to another restores scale 1.
    gameObject().setLocalScale(sticker == kWideSticker ? kWideStickerScale : engine::Vec3{1, 1, 1});
}

}  // namespace game
