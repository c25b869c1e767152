// ReferenceContainer: the gadget scene's registry. The scene fills its fields; when it is
// created it copies each into its class-wide mirror (the same name with a leading underscore), through which
// every component of the scene reaches the battery gauge, the shared sound source, the containers, the torch
// bridge and the interface scaler. Also home of the gadget battery: one charge shared by all gadgets, the
// fill amount of `batteryFiller`.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasScaler;
class Image;
class Scrollbar;
}  // namespace engine

namespace game {

class FlashlightPlugin;
class ItemParentManager;
class ObjectAudioManager;

class ReferenceContainer : public engine::Component {
public:
    engine::Ref<engine::Image> batteryFiller;            // gauge; its fill amount is the battery
    engine::Ref<ObjectAudioManager> objAudioManager;     // owner of the shared sound source
    engine::Ref<engine::GameObject> gameplayContainer;   // where the chosen gadget is used
    engine::Ref<engine::GameObject> menuContainer;       // the collection views
    engine::Ref<engine::Scrollbar> colorScroller;        // the colour strip's scroller
    engine::Ref<engine::GameObject> flickerer;           // the shared flicker overlay
    engine::Ref<ItemParentManager> items;                // the items parent
    engine::Ref<FlashlightPlugin> flashLight;            // the torch bridge
    engine::Ref<engine::GameObject> lightersParent;      // lighters collection
    engine::Ref<engine::GameObject> tasersParent;        // tasers collection
    engine::Ref<engine::GameObject> trimmersParent;      // trimmers collection
    engine::Ref<engine::GameObject> SelectionContainer;  // category selection panel
    engine::Ref<engine::CanvasScaler> canvasScaler;      // the interface scaler
    engine::Ref<engine::GameObject> colorScrollerObj;    // shown for tasers and trimmers

    // The mirrors, filled when the registry is created; every other component reads these.
    static inline engine::Ref<engine::Image> _batteryFiller;
    static inline engine::Ref<ObjectAudioManager> _objAudioManager;
    static inline engine::Ref<engine::GameObject> _gameplayContainer;
    static inline engine::Ref<engine::GameObject> _menuContainer;
    static inline engine::Ref<engine::Scrollbar> _colorScroller;
    static inline engine::Ref<engine::GameObject> _flickerer;
    static inline engine::Ref<ItemParentManager> _items;
    static inline engine::Ref<FlashlightPlugin> _flashLight;
    static inline engine::Ref<engine::GameObject> _lightersParent;
    static inline engine::Ref<engine::GameObject> _tasersParent;
    static inline engine::Ref<engine::GameObject> _trimmersParent;
    static inline engine::Ref<engine::GameObject> _SelectionContainer;
    static inline engine::Ref<engine::CanvasScaler> _canvasScaler;
    static inline engine::Ref<engine::GameObject> _colorScrollerObj;
    static inline int lastMenu = 0;  // kind of the last chosen gadget: 0 lighter, 1 taser, 2 trimmer

    void awake() override;
};

// The gadget battery, 0 to 1 (every write clamped).
float gadgetBattery();
void setGadgetBattery(float value);

// Hides the shared flicker overlay. It goes with the gadget held: left on after a release, it
// would go on flickering over every gadget (the lighters too) with nothing held.
void hideSharedFlicker();

// The aspect test of the interface: screen height / width is at most 1.5.
bool screenIsWide(engine::Engine& engine);
// Sets the registry's interface scaler's match weight (nothing when the scene has none).
void setMatchWeight(float weight);

}  // namespace game
