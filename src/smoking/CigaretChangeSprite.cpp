/*
 * Logs the chosen cigarette index at each enable and sets the matching body sprite; without a
 * matching entry the current sprite stays.
 */
#include "smoking/CigaretChangeSprite.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/media/render/Renderers.h"
#include "game/SceneData.h"
#include "menu/Selection.h"

namespace game {

void CigaretChangeSprite::onEnable() {
    log().info(std::to_string(Selection::cigarSel));
    if (auto* body = entryOf(*this, _stickSprite, Selection::cigarSel, "_stickSprite", "cigarSel"))
        _gbSprender->setSprite(*body);
}

}  // namespace game
