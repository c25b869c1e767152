#include "smoking/PipeLook.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/media/render/Renderers.h"
#include "menu/Selection.h"

namespace game {

void PipeLook::onEnable() {
    const int pipe = Selection::pipeSel;
    body->setSprite(engine::at(bodies, pipe, "bodies"));
    if (glow && static_cast<size_t>(pipe) < glowScales.size())
        glow->gameObject().setLocalScale(glowScales[static_cast<size_t>(pipe)]);
}

}  // namespace game
