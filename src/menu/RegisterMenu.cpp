// The menu subsystem's component list.
#include "engine/scene/Codecs.h"
#include "engine/scene/Registry.h"
#include "game/Subsystems.h"
#include "menu/MainMenuManager.h"
#include "menu/MoveTweener.h"
#include "menu/RotateTweener.h"
#include "menu/ScaleTweener.h"
#include "menu/SplashScript.h"
#include "menu/StopAnima.h"

namespace engine {
// Pairs each value with the text it goes by outside the code. The specialization has to come
// before registerTweeners, because a template must be specialized before the first use that would
// instantiate it.
template <>
struct EnumNames<game::ScaleTweener::ToTransform> {
    static constexpr std::pair<game::ScaleTweener::ToTransform, const char*> values[] = {
        {game::ScaleTweener::ToTransform::ScaleTo, "ScaleTo"},
        {game::ScaleTweener::ToTransform::ScaleFrom, "ScaleFrom"}};
};
// A separate table from the one for ScaleTweener: each tweener declares its own nested
// ToTransform, so the three enums are unrelated types even though they share a name.
template <>
struct EnumNames<game::MoveTweener::ToTransform> {
    static constexpr std::pair<game::MoveTweener::ToTransform, const char*> values[] = {
        {game::MoveTweener::ToTransform::MoveTo, "MoveTo"},
        {game::MoveTweener::ToTransform::MoveFrom, "MoveFrom"}};
};
template <>
struct EnumNames<game::RotateTweener::ToTransform> {
    // A value added to the enum needs its own pair here, since nothing derives the text from the
    // enumerator.
    static constexpr std::pair<game::RotateTweener::ToTransform, const char*> values[] = {
        {game::RotateTweener::ToTransform::RotateTo, "RotateTo"},
        {game::RotateTweener::ToTransform::RotateFrom, "RotateFrom"}};
};
}  // namespace engine

namespace game {

namespace {

// The strings are the external names and the pointers are the storage, so a C++ member can be
// renamed freely while its string stays as it is, odd spelling included.
void registerMainMenu(engine::Registry& registry) {
    // The static entries point into Selection, so they are one set of values for the whole run,
    // whereas each field entry belongs to one component instance.
    registry.add<MainMenuManager>("MainMenuManager")
        .staticField("isCigrete", &Selection::isCigrete)
        .staticField("isCigar", &Selection::isCigar)
        .staticField("isPipe", &Selection::isPipe)
        .staticField("isVape", &Selection::isVape)
        .staticField("isDoit", &Selection::isDoit)
        .staticField("cigarSel", &Selection::cigarSel)
        .staticField("stickerSel", &Selection::stickerSel)
        .staticField("vapessel", &Selection::vapessel)
        .staticField("pipeSel", &Selection::pipeSel)
        .field("maingb", &MainMenuManager::maingb)
        .field("cigrateBrand", &MainMenuManager::cigrateBrand)
        .field("cigarBrand", &MainMenuManager::cigarBrand)
        .field("pipeBrand", &MainMenuManager::pipeBrand)
        .field("vapeBrand", &MainMenuManager::vapeBrand)
        .op("selectCigaretteSticker", &MainMenuManager::selectCigaretteSticker)
        .op("selectCigarSticker", &MainMenuManager::selectCigarSticker)
        .op("selectvape", &MainMenuManager::selectvape)
        .op("selectPipe", &MainMenuManager::selectPipe)
        .op("SelNum", &MainMenuManager::SelNum)
        .op("callads", &MainMenuManager::callads)
        .op("ChangeScene", &MainMenuManager::ChangeScene)
        .op("doityourself", &MainMenuManager::doityourself)
        .op("LightScene", &MainMenuManager::LightScene)
        .op("vapeScene", &MainMenuManager::vapeScene)
        .op("HomeBtn", &MainMenuManager::HomeBtn)
        .op("hideBaner", &MainMenuManager::hideBaner);
    // ischeckStart is static and so outlives a reload of the menu: it is false for the first
    // splash and true after the first disable. mainMenuManager must be set in the scene, because
    // onDisable calls hideBaner through it.
    registry.add<SplashScript>("SplashScript")
        .staticField("ischeckStart", &SplashScript::ischeckStart)
        .field("mainMenuManager", &SplashScript::mainMenuManager);
    registry.add<StopAnima>("StopAnima").op("Stop", &StopAnima::Stop);
}

void registerTweeners(engine::Registry& registry) {
    // EndPoint is registered as a whole vector, but the tween is given only its x and y.
    registry.add<ScaleTweener>("ScaleTweener")
        .field("EaseType", &ScaleTweener::EaseType)
        .field("loopType", &ScaleTweener::loopType)
        .field("toTransform", &ScaleTweener::toTransform)
        .field("time", &ScaleTweener::time)
        .field("delay", &ScaleTweener::delay)
        .field("EndPoint", &ScaleTweener::EndPoint);
    // playTweenForOnce is one value shared by all MoveTweener instances, while playOnce is set on
    // each object.
    registry.add<MoveTweener>("MoveTweener")
        .staticField("playTweenForOnce", &MoveTweener::playTweenForOnce)
        .field("EaseType", &MoveTweener::EaseType)
        .field("loopType", &MoveTweener::loopType)
        .field("toTransform", &MoveTweener::toTransform)
        .field("time", &MoveTweener::time)
        .field("delay", &MoveTweener::delay)
        .field("EndPoint", &MoveTweener::EndPoint)
        .field("islocal", &MoveTweener::islocal)
        .field("playOnce", &MoveTweener::playOnce);
    // A value given to intialpos lasts only until start(), which overwrites it with the object's
    // current angles.
    registry.add<RotateTweener>("RotateTweener")
        .field("EaseType", &RotateTweener::EaseType)
        .field("loopType", &RotateTweener::loopType)
        .field("toTransform", &RotateTweener::toTransform)
        .field("time", &RotateTweener::time)
        .field("delay", &RotateTweener::delay)
        .field("EndingRotation", &RotateTweener::EndingRotation)
        .field("intialpos", &RotateTweener::intialpos)
        .op("ResetObj", &RotateTweener::ResetObj);
}

}  // namespace

// The entry point for the two helpers above, which are local to this source file.
void registerMenuComponents(engine::Registry& registry) {
    registerMainMenu(registry);
    registerTweeners(registry);
}

}  // namespace game
