// The smoking subsystem's component list.
#include "engine/media/audio/AudioSource.h"
#include "engine/media/fx/ParticleSystem.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Ui.h"
#include "engine/scene/Codecs.h"
#include "engine/scene/Registry.h"
#include "game/Subsystems.h"
#include "menu/Selection.h"
#include "smoking/AcclerometerCig.h"
#include "smoking/CigarStickerScript.h"
#include "smoking/CigaretChangeSprite.h"
#include "smoking/GamePlayManager.h"
#include "smoking/PipeLook.h"
#include "smoking/UiGameplay.h"
#include "smoking/VapeSoundManager.h"

namespace game {

namespace {

// The strings are the names the registry knows and are independent of the C++ members: renaming a
// member needs only its pointer changed here, while changing a string changes the registered name.
// Spelling and case count, since "speed" and "Speed" are two separate fields.
void registerGamePlayManager(engine::Registry& registry) {
    using G = GamePlayManager;
    // instance is a class-wide static, so it goes in through staticField; the other fields belong
    // to each component. The two ops are the same methods that UiGameplay's DownBtn and UpBtn call
    // through that instance.
    registry.add<G>("GamePlayManager")
        .staticField("instance", &G::instance)
        .field("isPipe", &G::isPipe)
        .field("isBurn", &G::isBurn)
        .field("ValueToDec", &G::ValueToDec)
        .field("burningSpeed", &G::burningSpeed)
        .field("fastSpeed", &G::fastSpeed)
        .field("endValue", &G::endValue)
        .field("maskCig", &G::maskCig)
        .field("valuesPos", &G::valuesPos)
        .field("isFast", &G::isFast)
        .field("isBurningEffect", &G::isBurningEffect)
        .field("valueBurn", &G::valueBurn)
        .field("speed", &G::speed)
        .field("BurnSprite", &G::BurnSprite)
        .field("Filler", &G::Filler)
        .field("valueToFill", &G::valueToFill)
        .field("Speed", &G::Speed)
        .field("decSpeed", &G::decSpeed)
        .field("dangerToStop", &G::dangerToStop)
        .field("ispipeIn", &G::ispipeIn)
        .field("uiBAr", &G::uiBAr)
        .field("battervaluedec", &G::battervaluedec)
        .field("bateryvalueSpeed", &G::bateryvalueSpeed)
        .field("bateryFilerImg", &G::bateryFilerImg)
        .field("isCheckBattery", &G::isCheckBattery)
        .field("smokePart", &G::smokePart)
        .field("smoke2", &G::smoke2)
        .field("_CigSound", &G::_CigSound)
        .field("opsPanel", &G::opsPanel)
        .field("opsTitle", &G::opsTitle)
        .field("finishedTitle", &G::finishedTitle)
        .op("OnDownCigret", &G::OnDownCigret)
        .op("OnUpCigret", &G::OnUpCigret);
}

void registerAppearance(engine::Registry& registry) {
    // inst is registered as a static because playDanger() and playExhale() reach the live
    // component through it; awake() sets it and onDestroy() clears it only if it still points to
    // that component.
    registry.add<VapeSoundManager>("VapeSoundManager")
        .staticField("inst", &VapeSoundManager::inst)
        .field("audiosrc", &VapeSoundManager::audiosrc)
        .field("clips", &VapeSoundManager::clips)
        .op("playonce", &VapeSoundManager::playonce);
    // This component and the next use the same two field names. They do not clash, because each
    // add() starts a list of its own.
    registry.add<CigaretChangeSprite>("CigaretChangeSprite")
        .field("_stickSprite", &CigaretChangeSprite::_stickSprite)
        .field("_gbSprender", &CigaretChangeSprite::_gbSprender);
    registry.add<CigarStickerScript>("CigarStickerScript")
        .field("_stickSprite", &CigarStickerScript::_stickSprite)
        .field("_gbSprender", &CigarStickerScript::_gbSprender);
    // bodies and glowScales are parallel lists: onEnable() indexes both with the same pick, so
    // entry 2 of one belongs to entry 2 of the other.
    registry.add<PipeLook>("PipeLook")
        .field("bodies", &PipeLook::bodies)
        .field("glowScales", &PipeLook::glowScales)
        .field("body", &PipeLook::body)
        .field("glow", &PipeLook::glow);
}

void registerShakeAndButtons(engine::Registry& registry) {
    using A = AcclerometerCig;
    // The explicit value types are for members inherited from ShakeDetector: a pointer to one has
    // the base class in its type, not A. The two intervals are const there, so they are registered
    // read-only through their getters.
    registry.add<A>("AcclerometerCig")
        .field<float>("shakeDetectionThreshold", &A::shakeDetectionThreshold)
        .readOnly<float>("acclerometerUpdateInterval", &A::updateInterval)
        .readOnly<float>("lowPassKernelWithInSeconds", &A::kernelWidth)
        .field<float>("lowPassFilterFactor", &A::lowPassFilterFactor)
        .field<engine::Vec3>("lowPassValue", &A::lowPassValue)
        .field<engine::Event>("OnShake", &A::OnShake)
        .field("isShake", &A::isShake)
        .op("ActionToRunWhenShakingDevice", &A::ActionToRunWhenShakingDevice);
    // smoketypeSelect is stored in Selection, not in UiGameplay. A value written under this name
    // is therefore the one awake() and showVariant() read when they choose the variant.
    registry.add<UiGameplay>("UiGameplay")
        .staticField("smoketypeSelect", &Selection::smoketypeSelect)
        .field("smokeType", &UiGameplay::smokeType)
        .op("DownBtn", &UiGameplay::DownBtn)
        .op("UpBtn", &UiGameplay::UpBtn)
        .op("home", &UiGameplay::home);
}

}  // namespace

// The helpers above have internal linkage, so this is the way in to them from other files. A new
// smoking component needs an add() in one of the three.
void registerSmokingComponents(engine::Registry& registry) {
    registerGamePlayManager(registry);
    registerAppearance(registry);
    registerShakeAndButtons(registry);
}

}  // namespace game
