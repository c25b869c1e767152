// FlashlightPlugin: the torch bridge. Gadgets turn the device torch on, off or toggle it
// through here, often every frame; each call is one call of the device (platform::Torch), so
// the trace shows every switch a gadget asked for. Skipping a write that would change nothing
// is the device backend's business, not the bridge's.
//
// A failed off or toggle is logged, a failed on is not; the believed state keeps its value. The
// torch is never left lit: a failed off is retried in a later frame in which no gadget switched
// it, and leaving the scene, losing the focus and quitting turn it off. Lighting is held back
// while the app has no focus and, with the photosensitivity option on, to three flashes a
// second; a held-back lighting still makes its one call, an "off", so the device stays dark.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace game {

class FlashlightPlugin : public engine::Component {
public:
    // While strobes are limited, the torch lights at most once in this time: three flashes a
    // second. Putting it out is never held back, so the limit only ever leaves it darker.
    static constexpr double kSafeFlashSeconds = 1.0 / 3.0;

    void TurnOn();
    void TurnOff();
    void Toggle();

    bool isOn() const { return on; }  // the torch is believed lit
    int deviceCalls() const { return calls_; }

    void lateUpdate() override;  // retries an off that failed
    void onDisable() override;
    void onApplicationFocus(bool focused) override;
    ~FlashlightPlugin() override;

private:
    enum class Report { Silent, Logged };
    void switchTo(bool lit, Report report);
    bool call(bool lit, Report report);
    bool mayLight() const;

    bool on = false;
    bool focused_ = true;
    bool offPending_ = false;       // an off failed and is retried
    int64_t switchedInFrame_ = -1;  // the last frame in which a gadget switched the torch
    double lastLit_ = -1e9;         // when it last went on
    int calls_ = 0;
};

}  // namespace game
