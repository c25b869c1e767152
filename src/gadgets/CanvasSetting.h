// CanvasSetting and GridLayoutManager: fit the gadget scene's interface to the screen's aspect.
// A screen at most 1.5 times as tall as it is wide scales the interface by its height; a
// taller one by its width, with a narrower left margin for the collection grids.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasScaler;
class GridLayoutGroup;
}  // namespace engine

namespace game {

class CanvasSetting : public engine::Component {
public:
    bool isLighterSCene = false;  // show the large banner when enabled
    void onEnable() override;

private:
    engine::Ref<engine::CanvasScaler> scaler_;
};

class GridLayoutManager : public engine::Component {
public:
    static constexpr float kWidePadding = 300.0f;
    static constexpr float kTallPadding = 230.0f;
    void onEnable() override;

private:
    engine::Ref<engine::GridLayoutGroup> grid_;
};

}  // namespace game
