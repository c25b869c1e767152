/*
 * Flips the stored breath option and shows the result in the icon's opacity and the label; it
 * turns on only if the microphone opens.
 */
#include "game/feel/MicToggle.h"

#include "engine/core/Engine.h"
#include "engine/media/ui/Ui.h"
#include "game/feel/BreathListener.h"
#include "game/feel/FeelSettings.h"
#include "platform/Microphone.h"
#include "platform/Platform.h"

namespace game::feel {

void MicToggle::start() {
    show();
}

void MicToggle::Toggle() {
    engine::SettingsStore& settings = engine().settings();
    if (micOn(settings)) {
        settings.setInt(kMicKey, 0);
    } else if (BreathListener::tryOpen(engine(), "Breath option")) {
        platform::service<platform::Microphone>(engine()).close();
        settings.setInt(kMicKey, 1);
    }
    // Needed after a failure too: tryOpen has by then stored 0 and set `unavailable`, which show()
    // reads.
    show();
}

void MicToggle::show() {
    const bool on = micOn(engine().settings());
    if (icon) {
        engine::Color c = icon->color();
        // `unavailable` matters only while the option is off.
        c.a = on ? 1.0f : BreathListener::unavailable ? 0.3f : 0.6f;
        icon->setColor(c);
    }
    if (label)
        label->setText(on                            ? "Breath: on"
                       : BreathListener::unavailable ? "Breath: no microphone"
                                                     : "Breath: off");
}

}  // namespace game::feel
