// Keeps an interface element clear of what floats over the scene in the overlay layer (a medium
// rectangle ad): while a panel up marks an area to keep clear (OverlayPanel::keepClear) and the
// element's rectangle runs into it, the element moves up or down, the least it can, to where it
// is clear within its canvas; where no gap is tall enough it shrinks into the tallest one (not
// below `minScale`). With nothing in the way it is back where the scene put it. A position or
// scale that something else sets meanwhile (a tween popping the element in) is taken as the new
// place to start from. The elements listed in `clearOf` are kept clear of the same way while
// they are shown (a corner button that the panel itself has moved).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class ClearOfOverlay : public Component {
public:
    float minScale = 0.5f;
    std::vector<Ref<GameObject>> clearOf;  // other elements to keep clear of, while active

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void arrange();  // places it now (also called each frame)

private:
    bool placed_ = false;                       // it has set the position and scale below
    Vec3 basePosition_{}, baseScale_{1, 1, 1};  // where the scene (or a tween) puts it
    Vec3 setPosition_{}, setScale_{1, 1, 1};    // what it set last
    void place(const GameObject& canvas, const std::vector<Rect>& areas, Vec3& wantPosition, Vec3& wantScale);
};

}  // namespace engine
