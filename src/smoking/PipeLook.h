// PipeLook: dresses the smoking scene's pipe as the one picked in the menu (briar, meerschaum or
// corncob), at every enable. Each look is drawn in the same frame, so the bowl's glow and smoke
// sit in its opening whichever pipe it is; the glow takes the opening's width.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class PipeLook : public engine::Component {
public:
    std::vector<engine::Sprite> bodies;        // one pipe body per menu entry, in its order
    std::vector<engine::Vec3> glowScales;      // the glow's scale for each body
    engine::Ref<engine::SpriteRenderer> body;  // the pipe drawn
    engine::Ref<engine::SpriteRenderer> glow;  // the ember in its bowl

    void onEnable() override;
};

}  // namespace game
