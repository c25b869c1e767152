// CigarStickerScript: puts the sticker picked in the menu on the cigar's band, at every enable;
// sticker 7 is drawn wider and flatter than the others.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class CigarStickerScript : public engine::Component {
public:
    std::vector<engine::Sprite> _stickSprite;         // one sticker per menu entry, in its order
    engine::Ref<engine::SpriteRenderer> _gbSprender;  // the sticker on the cigar

    void onEnable() override;
};

}  // namespace game
