// The gadget collection's component list.
#include "engine/media/anim/Animator.h"
#include "engine/media/audio/AudioSource.h"
#include "engine/media/fx/ParticleSystem.h"
#include "engine/media/render/Colliders.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Ui.h"
#include "engine/scene/Codecs.h"
#include "engine/scene/Registry.h"
#include "gadgets/AcclerometerLighter.h"
#include "gadgets/CanvasSetting.h"
#include "gadgets/CollectionViewsManager.h"
#include "gadgets/ColorPicker.h"
#include "gadgets/Drag.h"
#include "gadgets/FlashlightPlugin.h"
#include "gadgets/GamePlayController.h"
#include "gadgets/ItemManager.h"
#include "gadgets/ItemParentManager.h"
#include "gadgets/Lighter.h"
#include "gadgets/LighterController.h"
#include "gadgets/ObjectAudioManager.h"
#include "gadgets/ReferenceContainer.h"
#include "gadgets/RotateObj.h"
#include "gadgets/Taser.h"
#include "gadgets/Trimmer.h"
#include "game/Subsystems.h"

namespace game {

namespace {

// Each reference is exposed twice: the instance field the scene fills, and the class-wide mirror
// under the same name with an underscore. The copy is made once, when the container is created, so
// a later change to the plain field does not reach the components, which read the mirror. A new
// reference needs both entries here as well as its copy in awake.
void registerRegistry(engine::Registry& registry) {
    using R = ReferenceContainer;
    auto b = registry.add<R>("ReferenceContainer");
    // The one static without an instance field beside it: nothing in the scene fills it, and it
    // starts at 0, the lighter kind.
    b.staticField("lastMenu", &R::lastMenu);
    b.field("batteryFiller", &R::batteryFiller).staticField("_batteryFiller", &R::_batteryFiller);
    b.field("objAudioManager", &R::objAudioManager).staticField("_objAudioManager", &R::_objAudioManager);
    b.field("gameplayContainer", &R::gameplayContainer)
        .staticField("_gameplayContainer", &R::_gameplayContainer);
    b.field("menuContainer", &R::menuContainer).staticField("_menuContainer", &R::_menuContainer);
    b.field("colorScroller", &R::colorScroller).staticField("_colorScroller", &R::_colorScroller);
    b.field("flickerer", &R::flickerer).staticField("_flickerer", &R::_flickerer);
    b.field("items", &R::items).staticField("_items", &R::_items);
    b.field("flashLight", &R::flashLight).staticField("_flashLight", &R::_flashLight);
    b.field("lightersParent", &R::lightersParent).staticField("_lightersParent", &R::_lightersParent);
    b.field("tasersParent", &R::tasersParent).staticField("_tasersParent", &R::_tasersParent);
    b.field("trimmersParent", &R::trimmersParent).staticField("_trimmersParent", &R::_trimmersParent);
    b.field("SelectionContainer", &R::SelectionContainer)
        .staticField("_SelectionContainer", &R::_SelectionContainer);
    b.field("canvasScaler", &R::canvasScaler).staticField("_canvasScaler", &R::_canvasScaler);
    b.field("colorScrollerObj", &R::colorScrollerObj).staticField("_colorScrollerObj", &R::_colorScrollerObj);

    // The two play methods have no op because they take an AudioClip; the gadgets call them from
    // code. objAudioSrc is fetched again in awake, so a value set before that is replaced.
    registry.add<ObjectAudioManager>("ObjectAudioManager")
        .field("objAudioSrc", &ObjectAudioManager::objAudioSrc)
        .op("PauseObjAudio", &ObjectAudioManager::PauseObjAudio)
        .op("ToggleSource", &ObjectAudioManager::ToggleSource);
    // Both values are read through accessors and cannot be written by name; the torch is switched
    // through the three ops.
    registry.add<FlashlightPlugin>("FlashlightPlugin")
        .readOnly("on", &FlashlightPlugin::isOn)
        .readOnly("deviceCalls", &FlashlightPlugin::deviceCalls)
        .op("TurnOn", &FlashlightPlugin::TurnOn)
        .op("TurnOff", &FlashlightPlugin::TurnOff)
        .op("Toggle", &FlashlightPlugin::Toggle);
    // activeItemInd is a plain field, so writing it only changes the number. Switching gadgets
    // goes through SetItemActive, which also deactivates and releases the others.
    registry.add<ItemParentManager>("ItemParentManager")
        .field("items", &ItemParentManager::items)
        .field("activeItemInd", &ItemParentManager::activeItemInd)
        .op("SetItemActive", &ItemParentManager::SetItemActive)
        .op("SetAllItemsInActive", &ItemParentManager::SetAllItemsInActive);
}

// The base entry is added before the three items, since each of them refers to it through
// inherits<I>(registry). Keep that order when adding another gadget.
void registerItems(engine::Registry& registry) {
    using I = ItemManager;
    // ItemManager has pure virtual methods, so no object of this exact type can exist; the entry
    // holds what the gadgets have in common. The animator and sr references are protected and
    // cannot be named from this function.
    registry.add<I>("ItemManager")
        .field("isItemTapped", &I::isItemTapped)
        .field("defaultSprite", &I::defaultSprite)
        .field("clip", &I::clip)
        .field("isLighter", &I::isLighter)
        .field("flashDelay", &I::flashDelay)
        .op("OnItemPressed", &I::OnItemPressed)
        .op("OnItemReleased", &I::OnItemReleased);
    // Of these fields only flame has to be supplied from outside. Lighter::onEnable looks up the
    // cap, its rotation and animator, and the controller on each enable, replacing what was
    // stored, except that without a first child rot and capRotAnimator keep their old values.
    registry.add<Lighter>("Lighter")
        .inherits<I>(registry)
        .field("flame", &Lighter::flame)
        .field("capRotator", &Lighter::capRotator)
        .field("rot", &Lighter::rot)
        .field("capRotAnimator", &Lighter::capRotAnimator)
        .field("lighterController", &Lighter::lighterController)
        .op("LightUpFlame", &Lighter::LightUpFlame)
        .op("OnShake1", &Lighter::OnShake1)
        .op("OnShake2", &Lighter::OnShake2)
        .op("OnBackPressed", &Lighter::OnBackPressed);
    registry.add<Taser>("Taser")
        .inherits<I>(registry)
        .field("particleEffect", &Taser::particleEffect)
        .field("transformParent", &Taser::transformParent)
        .field("flickerer", &Taser::flickerer)
        .op("OnBackPressed", &Taser::OnBackPressed);
    registry.add<Trimmer>("Trimmer")
        .inherits<I>(registry)
        .field("flickerer", &Trimmer::flickerer)
        .op("OnBackPressed", &Trimmer::OnBackPressed);
    using L = LighterController;
    // The controller sits on the same object as the Lighter, yet its clip and flashDelay are
    // separate from the inherited ones: this clip is the one-shot click, the item's is the loop.
    // The starting flashDelay matters exactly, because torchStep compares it with 0.3. At 0.3 the
    // torch toggles on the first lit frame and then waits for the countdown to reach 0; a start of
    // 0.5 would skip that first toggle.
    registry.add<L>("LighterController")
        .field("flame", &L::flame)
        .field("isTapped", &L::isTapped)
        .field("clip", &L::clip)
        .field("flashDelay", &L::flashDelay)
        .field("islighterOff", &L::islighterOff)
        .op("LightItUp", &L::LightItUp)
        .op("LightOff", &L::LightOff);
}

void registerShakeAndCap(engine::Registry& registry) {
    using A = AcclerometerLighter;
    // The text name OnShake2 stands for the member OnShake here, an event, and is unrelated to
    // Lighter's OnShake2 method. isShakePlaying is static, one flag for all lighters, which is why
    // Lighter::onEnable can clear it without holding an instance.
    registry.add<A>("AcclerometerLighter")
        .staticField("itemSel", &A::itemSel)
        .staticField("isShakePlaying", &A::isShakePlaying)
        .field<float>("shakeDetectionThreshold", &A::shakeDetectionThreshold)
        .readOnly<float>("acclerometerUpdateInterval", &A::updateInterval)
        .readOnly<float>("lowPassKernelWithInSeconds", &A::kernelWidth)
        .field<float>("lowPassFilterFactor", &A::lowPassFilterFactor)
        .field<engine::Vec3>("lowPassValue", &A::lowPassValue)
        .field<engine::Event>("OnShake2", &A::OnShake)
        .field("item", &A::item)
        .op("ActionToRunWhenShakingDevice2", &A::ActionToRunWhenShakingDevice2)
        .op("LightUp", &A::LightUp);
    // isMoving and dir work as a pair: Lighter's OnShake1 sets both to true to turn towards open,
    // and OnShake2 sets dir to false to turn towards closed. touched is read-only because it
    // reports the private state of the current press.
    registry.add<RotateObj>("RotateObj")
        .field("col", &RotateObj::col)
        .field("isMoving", &RotateObj::isMoving)
        .field("dir", &RotateObj::dir)
        .readOnly("touched", &RotateObj::touched)
        .op("off", &RotateObj::off);
    registry.add<Drag>("Drag")
        .field("is_allowed_to_return", &Drag::is_allowed_to_return)
        .field("screenPoint", &Drag::screenPoint)
        .field("offset", &Drag::offset)
        .op("_rem_event_function", &Drag::_rem_event_function);
}

void registerControllers(engine::Registry& registry) {
    using G = GamePlayController;
    // ischeckWarn is static, so its value is shared by all instances and outlives each of them,
    // unlike the fields after it.
    registry.add<G>("GamePlayController")
        .staticField("ischeckWarn", &G::ischeckWarn)
        .field("itemParentManager", &G::itemParentManager)
        .field("warning", &G::warning)
        .field("hapticsImg", &G::hapticsImg)
        .field("soundsImg", &G::soundsImg)
        .field("flashImg", &G::flashImg)
        .field("photoSafeImg", &G::photoSafeImg)
        .field("colorContainer", &G::colorContainer)
        .op("ToggleSoundPressed", &G::ToggleSoundPressed)
        .op("ToggleHapticPressed", &G::ToggleHapticPressed)
        .op("ToggleFlashPressed", &G::ToggleFlashPressed)
        .op("TogglePhotoSafePressed", &G::TogglePhotoSafePressed)
        .op("ToggleColorPalette", &G::ToggleColorPalette)
        .op("OnItemTapped", &G::OnItemTapped)
        .op("OnItemReleased", &G::OnItemReleased)
        .op("BackBtnPressed", &G::BackBtnPressed)
        .op("Recharge", &G::Recharge)
        .op("CheckRes", &G::CheckRes)
        .op("InitialiseSettingsBasedOnPrefs", &G::InitialiseSettingsBasedOnPrefs);
    using C = CollectionViewsManager;
    registry.add<C>("CollectionViewsManager")
        .field("lightersView", &C::lightersView)
        .field("collectionHeader", &C::collectionHeader)
        .field("backBtn", &C::backBtn)
        .field("selectionPanel", &C::selectionPanel)
        .field("messageSprites", &C::messageSprites)
        .field("messageSprite", &C::messageSprite)
        .op("OpenLightersCollection", &C::OpenLightersCollection)
        .op("OpenTasersCollection", &C::OpenTasersCollection)
        .op("OpenTrimmersCollection", &C::OpenTrimmersCollection)
        .op("GenericOpenCollectionPanel", &C::GenericOpenCollectionPanel)
        .op("GoBack", &C::GoBack)
        .op("CheckRes", &C::CheckRes)
        .op("SetObject", &C::SetObject)
        .op("SelectLighterTorot", &C::SelectLighterTorot)
        .op("home", &C::home);
    // These small components have no header of their own in the include list; their declarations
    // come in through the other headers included above.
    registry.add<MenuController>("MenuController")
        .field("menuContainer", &MenuController::menuContainer)
        .field("SelectionView", &MenuController::SelectionView);
    registry.add<SplashControl>("SplashControl").field("filler", &SplashControl::filler);
    registry.add<CanvasSetting>("CanvasSetting").field("isLighterSCene", &CanvasSetting::isLighterSCene);
    // Registered by name alone, with no field or op to reach from outside.
    registry.add<GridLayoutManager>("GridLayoutManager");
}

void registerPalette(engine::Registry& registry) {
    registry.add<ColorPicker>("ColorPicker")
        .field("output", &ColorPicker::output)
        .field("magic", &ColorPicker::magic)
        .field("particles", &ColorPicker::particles);
    // This is the component type; the fields named flickerer in other entries are references to
    // game objects, not to this type.
    registry.add<Flickerer>("Flickerer").field("cp", &Flickerer::cp);
}

}  // namespace

// The only way into the helpers above, which are local to this file. The one ordering need, base
// before derived, is met inside registerItems, so the five groups do not inherit across each
// other.
void registerGadgetComponents(engine::Registry& registry) {
    registerRegistry(registry);
    registerItems(registry);
    registerShakeAndCap(registry);
    registerControllers(registry);
    registerPalette(registry);
}

}  // namespace game
