// The vape subsystem's component list.
#include "engine/media/audio/AudioSource.h"
#include "engine/media/fx/ParticleSystem.h"
#include "engine/media/ui/Ui.h"
#include "engine/scene/Codecs.h"
#include "engine/scene/Registry.h"
#include "game/Subsystems.h"
#include "vape/CheckVapes.h"
#include "vape/HeldLook.h"
#include "vape/VapeGameManager.h"

namespace game {

// Each type is added under a string with its members bound by pointer, so renaming a member in C++
// means changing the pointer here while the string can stay as it is.
void registerVapeComponents(engine::Registry& registry) {
    using V = VapeGameManager;
    // Tuning values, references and state flags alike are fields; the four ops are the button
    // handlers, while the two routines are left out.
    registry.add<V>("VapeGameManager")
        .field("Filler", &V::Filler)
        .field("Speed", &V::Speed)
        .field("valueToFill", &V::valueToFill)
        .field("decSpeed", &V::decSpeed)
        .field("toStop", &V::toStop)
        .field("dangerStop", &V::dangerStop)
        .field("smoke", &V::smoke)
        .field("_vapeSou", &V::_vapeSou)
        .field("battervaluedec", &V::battervaluedec)
        .field("bateryvalueSpeed", &V::bateryvalueSpeed)
        .field("bateryFilerImg", &V::bateryFilerImg)
        .field("isCheckBattery", &V::isCheckBattery)
        .field("warningGb", &V::warningGb)
        .op("DownVape", &V::DownVape)
        .op("UpVape", &V::UpVape)
        .op("home", &V::home)
        .op("recharge", &V::recharge);
    registry.add<CheckVapes>("CheckVapes").field("vapes", &CheckVapes::vapes);
    // Only the button is registered; the saved colour and scales are private and taken at each
    // press.
    registry.add<HeldLook>("HeldLook").field("trigger", &HeldLook::trigger);
}

}  // namespace game
