/*
 * Applies the picked menu entry's sprite and glow scale to the pipe at enable; a pick without an
 * entry leaves that part unchanged.
 */
#include "smoking/PipeLook.h"

#include "engine/core/GameObject.h"
#include "engine/media/render/Renderers.h"
#include "game/SceneData.h"
#include "menu/Selection.h"

namespace game {

void PipeLook::onEnable() {
    const int pipe = Selection::pipeSel;
    if (auto* look = entryOf(*this, bodies, pipe, "bodies", "pipeSel")) body->setSprite(*look);
    // The cast turns a negative pick into a huge index, so one comparison rejects both ends.
    if (glow && static_cast<size_t>(pipe) < glowScales.size())
        glow->gameObject().setLocalScale(glowScales[static_cast<size_t>(pipe)]);
}

}  // namespace game
