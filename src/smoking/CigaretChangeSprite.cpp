#include "smoking/CigaretChangeSprite.h"

#include <string>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/media/render/Renderers.h"
#include "menu/Selection.h"

namespace game {

void CigaretChangeSprite::onEnable() {
    log().info(std::to_string(Selection::cigarSel));
    _gbSprender->setSprite(engine::at(_stickSprite, Selection::cigarSel, "_stickSprite"));
}

}  // namespace game
