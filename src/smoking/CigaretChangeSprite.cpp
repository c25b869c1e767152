#include "smoking/CigaretChangeSprite.h"

#include <string>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/media/render/Renderers.h"
#include "menu/MainMenuManager.h"

namespace game {

void CigaretChangeSprite::onEnable() {
    log().info(std::to_string(MainMenuManager::cigarSel));
    _gbSprender->setSprite(engine::at(_stickSprite, MainMenuManager::cigarSel, "_stickSprite"));
}

}  // namespace game
