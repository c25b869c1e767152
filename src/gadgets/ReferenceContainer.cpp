/*
 * Publishes the scene's references through static mirrors and wraps the few shared actions built
 * on them. Until awake has copied the fields, the mirrors are empty or still hold the previous
 * registry's values. The battery helpers need the gauge to be set, while the flicker and scaler
 * helpers do nothing without their object.
 */
#include "gadgets/ReferenceContainer.h"

#include "engine/core/Engine.h"
#include "engine/media/ui/Ui.h"

namespace game {

void ReferenceContainer::awake() {
    _batteryFiller = batteryFiller;
    _objAudioManager = objAudioManager;
    _gameplayContainer = gameplayContainer;
    _menuContainer = menuContainer;
    _colorScroller = colorScroller;
    _flickerer = flickerer;
    _items = items;
    _flashLight = flashLight;
    _lightersParent = lightersParent;
    _tasersParent = tasersParent;
    _trimmersParent = trimmersParent;
    _SelectionContainer = SelectionContainer;
    _canvasScaler = canvasScaler;
    _colorScrollerObj = colorScrollerObj;
}

float gadgetBattery() {
    return ReferenceContainer::_batteryFiller->fillAmount();
}

void setGadgetBattery(float value) {
    ReferenceContainer::_batteryFiller->setFillAmount(value);
}

void hideSharedFlicker() {
    if (engine::GameObject* shared = ReferenceContainer::_flickerer.get()) shared->setActive(false);
}

bool screenIsWide(engine::Engine& engine) {
    const engine::Vec2 s = engine.device().screenSize();
    // Exactly 1.5 still counts as wide. A 1536 x 2048 screen gives 1.33 and is wide; 1080 x 1920
    // gives 1.78 and is not.
    return s.y / s.x <= 1.5f;
}

void setMatchWeight(float weight) {
    if (auto* scaler = ReferenceContainer::_canvasScaler.get()) scaler->matchWidthOrHeight = weight;
}

}  // namespace game
