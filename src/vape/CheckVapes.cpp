#include "vape/CheckVapes.h"

#include "game/SceneData.h"
#include "menu/Selection.h"

namespace game {

// The flags are written first, so even a selection the scene has no model for still brings
// the user back to the vape panel.
void CheckVapes::awake() {
    Selection::isCigrete = false;
    Selection::isCigar = false;
    Selection::isPipe = false;
    Selection::isVape = true;
    auto* model = entryOf(*this, vapes, Selection::vapessel, "vapes", "vapessel");
    if (!model) return;
    if (!*model)
        return reportSceneData(*this,
                               "\"vapes\" entry " + std::to_string(Selection::vapessel) + " is not set");
    (*model)->setActive(true);
}

}  // namespace game
