#include "gadgets/HeldVibration.h"

#include "engine/core/Engine.h"
#include "platform/Haptics.h"
#include "platform/Platform.h"

namespace game {

void HeldVibration::hold(engine::Engine& engine, float strength) {
    // A controller keeps rumbling in the player's hands while the app is in the background.
    if (!engine.hasFocus()) {
        release(engine);
        return;
    }
    const double now = engine.time().unscaledTime;
    if (on_ && now < renewAt_) return;
    platform::service<platform::Haptics>(engine).vibrate(strength, kStretchSeconds);
    on_ = true;
    renewAt_ = now + kRenewSeconds - 1e-6;
}

void HeldVibration::release(engine::Engine& engine) {
    if (!on_) return;
    platform::service<platform::Haptics>(engine).stop();
    on_ = false;
}

}  // namespace game
