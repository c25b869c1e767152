// CigaretChangeSprite: dresses the cigarette body in the brand picked in the menu, at every enable.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class CigaretChangeSprite : public engine::Component {
public:
    std::vector<engine::Sprite> _stickSprite;         // one body per brand, in the menu's order
    engine::Ref<engine::SpriteRenderer> _gbSprender;  // the cigarette body

    void onEnable() override;
};

}  // namespace game
