#include "gadgets/FlashlightPlugin.h"

#include "engine/core/Engine.h"
#include "gadgets/PreferenceManager.h"
#include "platform/Platform.h"
#include "platform/Torch.h"

namespace game {

void FlashlightPlugin::TurnOn() {
    switchTo(true, Report::Silent);
}

void FlashlightPlugin::TurnOff() {
    switchTo(false, Report::Logged);
}

void FlashlightPlugin::Toggle() {
    switchTo(!on, Report::Logged);
}

// Lighting waits for the focus (the app is in the background without it) and, while strobes are
// limited, for a third of a second since the torch last went on. A torch already lit stays lit.
// Only the strobing changes: the lighter's first flash and dark pause, and the taser's first
// long flash, are the same as without the limit.
bool FlashlightPlugin::mayLight() const {
    if (!focused_) return false;
    if (on || PreferenceManager::GetPhotoSafeStatus(engine().settings()) == 0) return true;
    // A hair of slack, so twenty frames at 60 fps count as the third of a second they make.
    return engine().time().unscaledTime - lastLit_ >= kSafeFlashSeconds - 1e-6;
}

void FlashlightPlugin::switchTo(bool lit, Report report) {
    switchedInFrame_ = engine().time().frameCount;
    call(lit && mayLight(), report);
}

bool FlashlightPlugin::call(bool lit, Report report) {
    std::string error;
    ++calls_;
    if (!platform::service<platform::Torch>(engine()).set(lit, error)) {
        if (report == Report::Logged)
            log().error("FlashlightPlugin: torch " + std::string(lit ? "on" : "off") + " failed: " + error);
        if (!lit && on) offPending_ = true;
        return false;
    }
    if (lit && !on) lastLit_ = engine().time().unscaledTime;
    on = lit;
    offPending_ = false;
    return true;
}

// After every gadget's step of the frame, so a retry never doubles a gadget's own call. The
// retry is quiet: the failed off that started it was logged.
void FlashlightPlugin::lateUpdate() {
    if (offPending_ && on && switchedInFrame_ != engine().time().frameCount) call(false, Report::Silent);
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
