// The looks that follow the player: tilt, touch and breath.
#include "engine/media/MediaCodecs.h"
#include "engine/media/fx/ParticleSystem.h"
#include "engine/media/ui/Ui.h"
#include "engine/scene/Codecs.h"
#include "engine/scene/Registry.h"
#include "game/Subsystems.h"
#include "game/feel/BreathListener.h"
#include "game/feel/FlameLean.h"
#include "game/feel/MicToggle.h"
#include "game/feel/SmokeFeel.h"

namespace game {

// Registers four components with the engine's registry, pairing a text name with a pointer to each
// listed member. Tunable members go in through field, while results go in through readOnly, so
// they are exposed without being offered as settings. The strings are independent of the C++
// identifiers: renaming a member leaves its registered name unchanged until the string is edited
// too.
void registerFeelComponents(engine::Registry& registry) {
    using feel::FlameLean;
    registry.add<FlameLean>("FlameLean")
        .field("maxLean", &FlameLean::maxLean)
        .field("stiffness", &FlameLean::stiffness)
        .field("damping", &FlameLean::damping)
        .readOnly("lean", &FlameLean::lean)
        .readOnly("target", &FlameLean::target)
        .readOnly("gustLevel", &FlameLean::gustLevel);
    using feel::SmokeFeel;
    // The readOnly entries are const getters over private state that update() refreshes, so they
    // show the last frame's outcome; stirred restarts from zero at each press.
    registry.add<SmokeFeel>("SmokeFeel")
        .field("clouds", &SmokeFeel::clouds)
        .field("maxTilt", &SmokeFeel::maxTilt)
        .field("radius", &SmokeFeel::radius)
        .field("carry", &SmokeFeel::carry)
        .field("swirl", &SmokeFeel::swirl)
        .field("eddyEvery", &SmokeFeel::eddyEvery)
        .readOnly("stirred", &SmokeFeel::stirred)
        .readOnly("eddies", &SmokeFeel::eddies)
        .readOnly("fingerOnControl", &SmokeFeel::fingerOnControl)
        .readOnly("tiltAngle", &SmokeFeel::tiltAngle);
    using feel::BreathListener;
    // unavailable goes through staticField because it belongs to the class, one value for all
    // instances.
    registry.add<BreathListener>("BreathListener")
        .staticField("unavailable", &BreathListener::unavailable)
        .readOnly("listening", &BreathListener::listening)
        .readOnly("hearing", &BreathListener::hearing)
        .readOnly("breaths", &BreathListener::breaths)
        .readOnly("blownOut", &BreathListener::blownOut)
        .readOnly("shaped", &BreathListener::shaped)
        .readOnly("cloudScale", &BreathListener::cloudScale);
    using feel::MicToggle;
    registry.add<MicToggle>("MicToggle")
        .field("icon", &MicToggle::icon)
        .field("label", &MicToggle::label)
        .op("Toggle", &MicToggle::Toggle);
}

}  // namespace game
