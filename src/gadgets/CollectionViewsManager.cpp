/*
 * Switches the gadget scene between its collections, its selection panel and gameplay by
 * activating and hiding objects. Opening a collection hides the selection panel and shows the
 * header and back button; GoBack() brings that panel back. SetObject() goes from menu to gameplay
 * through the static references of ReferenceContainer, which have to be filled before a gadget is
 * tapped. Two small components handle the first menu display and a filling gauge.
 */
#include "gadgets/CollectionViewsManager.h"

#include <string>

#include "ads/AdMoments.h"
#include "engine/core/Engine.h"
#include "engine/media/ui/Ui.h"
#include "gadgets/AcclerometerLighter.h"
#include "gadgets/ItemParentManager.h"
#include "gadgets/Lighter.h"
#include "gadgets/PreferenceManager.h"
#include "gadgets/ReferenceContainer.h"
#include "gadgets/Taser.h"
#include "menu/Selection.h"

namespace game {

namespace {
constexpr int kMenuScene = 0;
}

void CollectionViewsManager::awake() {
    OpenLightersCollection();
}

void CollectionViewsManager::onEnable() {
    collectionHeader->setActive(true);
    backBtn->setActive(true);
}

void CollectionViewsManager::GenericOpenCollectionPanel() {
    backBtn->setActive(true);
    collectionHeader->setActive(true);
    selectionPanel->setActive(false);
}

void CollectionViewsManager::OpenLightersCollection() {
    GenericOpenCollectionPanel();
    lightersView->setActive(true);
}

void CollectionViewsManager::OpenTasersCollection() {
    GenericOpenCollectionPanel();
    CheckRes();
}

void CollectionViewsManager::OpenTrimmersCollection() {
    GenericOpenCollectionPanel();
    CheckRes();
}

// Also undoes the weight of 0 that CheckRes() may have set for a tall screen.
void CollectionViewsManager::GoBack() {
    selectionPanel->setActive(true);
    setMatchWeight(1.0f);
}

void CollectionViewsManager::CheckRes() {
    setMatchWeight(screenIsWide(engine()) ? 1.0f : 0.0f);
}

void CollectionViewsManager::showMessage(int kind) {
    if (kind < 0 || kind >= static_cast<int>(messageSprites.size())) {
        log().error("CollectionViewsManager: no message sprite " + std::to_string(kind) + " (the list has " +
                    std::to_string(messageSprites.size()) + "); the message stays as it was");
        return;
    }
    messageSprite->setSprite(messageSprites[static_cast<size_t>(kind)]);
}

// Saves the index and switches to gameplay before checking it: with three children, 3 logs an
// error and leaves the message, lastMenu and colour scroller as they were.
void CollectionViewsManager::SetObject(int i) {
    setGadgetBattery(1.0f);
    PreferenceManager::SetCurrentItemInd(engine().settings(), i);
    ReferenceContainer::_menuContainer->setActive(false);
    ReferenceContainer::_gameplayContainer->setActive(true);
    engine::GameObject& parent = ReferenceContainer::_items->gameObject();
    if (i < 0 || i >= parent.childCount()) {
        log().error("CollectionViewsManager: SetObject(" + std::to_string(i) +
                    "): the items parent has no child " + std::to_string(i) + " (it has " +
                    std::to_string(parent.childCount()) + ")");
    } else {
        engine::GameObject& chosen = parent.child(i);
        // The kind comes from the child's components, not its index; whatever is neither Lighter
        // nor Taser counts as kind 2.
        if (chosen.getComponent<Lighter>()) {
            ReferenceContainer::_colorScrollerObj->setActive(false);
            showMessage(0);
            ReferenceContainer::lastMenu = 0;
        } else if (chosen.getComponent<Taser>()) {
            showMessage(1);
            ReferenceContainer::lastMenu = 1;
            ReferenceContainer::_colorScrollerObj->setActive(true);
        } else {
            showMessage(2);
            ReferenceContainer::lastMenu = 2;
            ReferenceContainer::_colorScrollerObj->setActive(true);
        }
    }
    GoBack();
}

// Takes any number: the range is checked in AcclerometerLighter when the selection is used.
void CollectionViewsManager::SelectLighterTorot(int num) {
    AcclerometerLighter::itemSel = num;
}

void CollectionViewsManager::home() {
    Selection::clearProductFlags();
    requestInterstitial();
    engine().loadScene(kMenuScene);
}

void MenuController::awake() {
    menuContainer->setActive(true);
    SelectionView->setActive(true);
}

// From empty the gauge needs about a hundred fixed steps; the object is hidden on a later step
// than the one that fills it.
void SplashControl::fixedUpdate() {
    engine::Image& gauge = *filler;
    if (gauge.fillAmount() < 1.0f) {
        gauge.setFillAmount(gauge.fillAmount() + 0.01f);
        return;
    }
    gameObject().setActive(false);
}

}  // namespace game
