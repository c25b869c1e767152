/*
 * Picks a layout value from screenIsWide() when a component is enabled, and again only on the next
 * enable, not while it stays on.
 */
#include "gadgets/CanvasSetting.h"

#include "ads/AdMoments.h"
#include "engine/core/GameObject.h"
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
    grid_->layout();
}

}  // namespace game
