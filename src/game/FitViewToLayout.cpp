#include "game/FitViewToLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Layout.h"
#include "engine/media/ui/Ui.h"
#include "game/SceneData.h"

namespace game {

void FitViewToLayout::onEnable() {
    placed_ = false;
    arrange();
}

void FitViewToLayout::onDisable() {
    engine::Camera* camera = gameObject().getComponent<engine::Camera>();
    if (placed_ && camera && camera->orthographicSize == setSize_) camera->orthographicSize = baseSize_;
    if (placed_ && gameObject().localPosition() == setPosition_) gameObject().setLocalPosition(basePosition_);
    placed_ = false;
}

void FitViewToLayout::lateUpdate() {
    arrange();
}

void FitViewToLayout::arrange() {
    engine::Camera* camera = gameObject().getComponent<engine::Camera>();
    if (!camera) {
        if (!reported_) reportSceneData(*this, "its object has no Camera to fit");
        reported_ = true;
        return;
    }
    if (!canvas) {
        if (!reported_) expectSet(*this, canvas, "canvas");
        reported_ = true;
        return;
    }
    // What the scene (or anything else meanwhile) set is the place to start from.
    if (!placed_ || camera->orthographicSize != setSize_) baseSize_ = camera->orthographicSize;
    if (!placed_ || gameObject().localPosition() != setPosition_)
        basePosition_ = gameObject().localPosition();

    float size = baseSize_;
    engine::Vec3 position = basePosition_;
    const engine::Vec2 screen = engine().device().screenSize();
    const auto* scaler = canvas->gameObject().getComponent<engine::CanvasScaler>();
    if (scaler && screen.x > 0 && screen.y > 0 && baseSize_ > 0 && scaler->referenceResolution.x > 0 &&
        scaler->referenceResolution.y > 0) {
        // The canvas's layout area: its frame's offset is the bottom strip, its height what is left.
        const engine::media::ElementFrame frame = engine::media::canvasFrame(*canvas);
        const float bottom = std::clamp(frame.toScreen.ty, 0.0f, screen.y);
        const float top =
            std::clamp(screen.y - bottom - frame.local.h * frame.toScreen.d, 0.0f, screen.y - bottom);
        // How far the window is from the layout's own portrait shape towards a square one.
        const float portrait = scaler->referenceResolution.x / scaler->referenceResolution.y;
        const float aspect = screen.x / screen.y;
        const float share =
            portrait < 1 ? std::clamp((aspect - portrait) / (1 - portrait), 0.0f, 1.0f) : 1.0f;
        const float giveBottom = bottom * share, giveTop = top * share;
        const float left = screen.y - giveBottom - giveTop;
        if (share > 0 && (giveBottom > 0 || giveTop > 0) && left > 0 && std::isfinite(left)) {
            // The scene's view, [centre - size, centre + size], now spans the layout area's height.
            size = baseSize_ * screen.y / left;
            const float unitsPerPixel = 2 * baseSize_ / left;
            position.y = basePosition_.y - baseSize_ + (screen.y * 0.5f - giveBottom) * unitsPerPixel;
        }
    }
    if (camera->orthographicSize != size) camera->orthographicSize = size;
    if (gameObject().localPosition() != position) gameObject().setLocalPosition(position);
    setSize_ = size;
    setPosition_ = position;
    placed_ = true;
}

}  // namespace game
