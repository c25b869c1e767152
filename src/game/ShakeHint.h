// ShakeHint: the text of its object shows only where no motion sensor gives the shakes (a desktop
// window), telling how to shake there instead; with `parentSprite` set, only while its parent's
// image shows that sprite (the gadgets' message, which names a shake only for the lighters).
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

class ShakeHint : public engine::Component {
public:
    std::string parentSprite;
    void onEnable() override;
    void update() override;

private:
    void refresh();
};

}  // namespace game
