// FlashlightPlugin: the torch bridge. Gadgets turn the device torch on, off or toggle it
// through here, often every frame; the device itself (platform::Torch) is written only when
// the state changes. The torch is never left lit: a failed off is retried every frame until it
// goes through, and leaving the scene, losing the focus and quitting turn it off. While the
// photosensitivity option is on, strobing is held to three flashes a second.
#pragma once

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
    int deviceWrites() const { return writes_; }

    void update() override;  // retries an off that failed
    void onDisable() override;
    void onApplicationFocus(bool focused) override;
    ~FlashlightPlugin() override;

private:
    bool switchTo(bool lit);
    bool write(bool lit);
    bool tooSoon() const;

    bool on = false;
    bool focused_ = true;
    bool offPending_ = false;  // an off failed and is retried
    bool failing_ = false;     // the last write failed (logged once per run of failures)
    double lastLit_ = -1e9;    // when it last went on
    int writes_ = 0;
};

}  // namespace game
