// FitViewToLayout, on a camera: keeps the world in step with the interface drawn over it while a
// banner strip takes the bottom (or top) of the window. The canvases then lay themselves out in
// the window less the strip and shrink with it; a camera that kept the whole window would leave
// the world where it was, and a control near the bottom of the layout would rise onto the
// artwork above it (the draw button onto the cigarette's filter). The view gives the strip up as
// the canvas does: fully in a window as wide as it is tall or wider, where the canvas is laid
// out by the height alone; not at all in one of the layout's own portrait shape or a taller one,
// where the portrait layout's margins keep the two apart; in proportion between, so a live resize
// never makes the world jump. With no strip the camera is exactly where the scene put it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Canvas;
}

namespace game {

class FitViewToLayout : public engine::Component {
public:
    engine::Ref<engine::Canvas> canvas;  // whose layout area (the window less the strip) the view follows

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void arrange();  // fits the view now (also called each frame)

private:
    bool placed_ = false, reported_ = false;
    float baseSize_ = 0, setSize_ = 0;  // the scene's orthographic size, and what was set last
    engine::Vec3 basePosition_{}, setPosition_{};
};

}  // namespace game
