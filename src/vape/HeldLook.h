// HeldLook: the vape on screen answers its button: while the button is held the device's halo
// glows up and its body sinks a little, as a device firing does; let go, it is as it was.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/media/ui/Ui.h"

namespace game {

class HeldLook : public engine::Component {
public:
    engine::Ref<engine::PointerTrigger> trigger;  // the button that fires the device

    void update() override;
    void onDisable() override;

private:
    bool held_ = false;
    engine::Color haloColor_{};
    engine::Vec3 haloScale_{}, bodyScale_{};
    void show(bool held);
};

}  // namespace game
