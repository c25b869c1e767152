#include "gadgets/CanvasSetting.h"

#include <algorithm>

#include "ads/AdMoments.h"
#include "engine/core/GameObject.h"
#include "engine/media/ui/Layout.h"
#include "engine/media/ui/Ui.h"
#include "gadgets/ReferenceContainer.h"

namespace game {

void CanvasSetting::onEnable() {
    if (isLighterSCene) showLargeBanner();
    // Fetched afresh on each enable; an object without a CanvasScaler just skips the scaling.
    scaler_ = gameObject().getComponent<engine::CanvasScaler>();
    if (screenIsWide(engine())) {
        if (scaler_) scaler_->matchWidthOrHeight = 1.0f;
    } else if (scaler_) {
        scaler_->matchWidthOrHeight = 0.0f;
    }
}

void GridLayoutManager::onEnable() {
    grid_ = gameObject().getComponent<engine::GridLayoutGroup>();
    if (!grid_) return;
    grid_->paddingLeft = kWidePadding;
    if (!screenIsWide(engine())) grid_->paddingLeft = kTallPadding;
    // A window wider than the wide padding was made for (a landscape desktop window) would leave
    // the grid in its top-left corner: there it is centred instead.
    if (screenIsWide(engine()) && grid_->constraintCount > 0) {
        const float columns = static_cast<float>(grid_->constraintCount);
        const float width = columns * grid_->cellSize.x + (columns - 1) * grid_->spacing.x;
        const float centred = (engine::media::frameOf(gameObject()).local.w - width) * 0.5f;
        grid_->paddingLeft = std::max(grid_->paddingLeft, centred);
    }
    grid_->layout();
}

}  // namespace game
