// CollectionViewsManager: the menu half of the gadget scene. Opens the lighter, taser and
// trimmer collections, turns a tap on a gadget button into the active gadget of the gameplay
// container, and goes home to the main menu.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

namespace game {

class CollectionViewsManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> lightersView;
    engine::Ref<engine::GameObject> collectionHeader;
    engine::Ref<engine::GameObject> backBtn;
    engine::Ref<engine::GameObject> selectionPanel;
    std::vector<engine::Sprite> messageSprites;  // 0 lighter, 1 taser, 2 trimmer
    engine::Ref<engine::Image> messageSprite;

    void OpenLightersCollection();
    void OpenTasersCollection();
    void OpenTrimmersCollection();
    void GenericOpenCollectionPanel();
    void GoBack();
    void CheckRes();
    void SetObject(int i);
    void SelectLighterTorot(int num);
    void home();

    void awake() override;
    void onEnable() override;

private:
    void showMessage(int kind);
};

// MenuController: shows the menu container and the selection view when the scene is created.
class MenuController : public engine::Component {
public:
    engine::Ref<engine::GameObject> menuContainer;
    engine::Ref<engine::GameObject> SelectionView;
    void awake() override;
};

// SplashControl: fills its gauge by 0.01 a fixed step, then hides its own object.
class SplashControl : public engine::Component {
public:
    engine::Ref<engine::Image> filler;
    void fixedUpdate() override;
};

}  // namespace game
