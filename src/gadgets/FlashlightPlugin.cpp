#include "gadgets/FlashlightPlugin.h"

#include "engine/core/Engine.h"
#include "gadgets/PreferenceManager.h"
#include "platform/Platform.h"
#include "platform/Torch.h"

namespace game {

void FlashlightPlugin::TurnOn() {
    switchTo(true);
}

void FlashlightPlugin::TurnOff() {
    switchTo(false);
}

void FlashlightPlugin::Toggle() {
    switchTo(!on);
}

bool FlashlightPlugin::tooSoon() const {
    if (PreferenceManager::GetPhotoSafeStatus(engine().settings()) == 0) return false;
    // A hair of slack, so twenty frames at 60 fps count as the third of a second they make.
    return engine().time().unscaledTime - lastLit_ < kSafeFlashSeconds - 1e-6;
}

// An off always goes through. Lighting waits for the focus (the app is in the background
// without it), and while strobes are limited, until a third of a second has passed since the
// torch last went on. Only the strobing changes: the lighter's first flash and dark pause, and
// the taser's first long flash, are the same as without the limit.
bool FlashlightPlugin::switchTo(bool lit) {
    if (lit == on) return true;
    if (lit && (!focused_ || tooSoon())) return false;
    return write(lit);
}

bool FlashlightPlugin::write(bool lit) {
    std::string error;
    ++writes_;
    if (!platform::service<platform::Torch>(engine()).set(lit, error)) {
        if (!failing_)
            log().error("FlashlightPlugin: torch " + std::string(lit ? "on" : "off") + " failed: " + error);
        failing_ = true;
        if (!lit) offPending_ = true;
        return false;
    }
    if (failing_) log().info(std::string("FlashlightPlugin: torch ") + (lit ? "on" : "off") + " works again");
    failing_ = false;
    if (!lit) offPending_ = false;
    on = lit;
    if (lit) lastLit_ = engine().time().unscaledTime;
    return true;
}

void FlashlightPlugin::update() {
    if (offPending_ && on) write(false);
}

void FlashlightPlugin::onDisable() {
    TurnOff();
}

void FlashlightPlugin::onApplicationFocus(bool focused) {
    focused_ = focused;
    if (!focused) TurnOff();
}

// The engine runs no callbacks when it shuts down; the torch must not outlive the app.
FlashlightPlugin::~FlashlightPlugin() {
    if (!on || !hasObject()) return;
    std::string error;
    platform::service<platform::Torch>(engine()).set(false, error);
}

}  // namespace game
