#include "smoking/UiGameplay.h"

#include "ads/AdMoments.h"
#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "game/SceneData.h"
#include "menu/Selection.h"
#include "smoking/GamePlayManager.h"

namespace game {

namespace {
constexpr int kHandRolled = 3;
constexpr int kMenuScene = 0;
}  // namespace

void UiGameplay::awake() {
    showVariant();
    hideLargeBanner();
    switch (Selection::smoketypeSelect) {
        case 0:
            Selection::isCigrete = true;
            Selection::isCigar = false;
            Selection::isPipe = false;
            break;
        case 1:
            Selection::isCigrete = false;
            Selection::isCigar = true;
            Selection::isPipe = false;
            break;
        case 2:
            Selection::isCigrete = false;
            Selection::isCigar = false;
            Selection::isPipe = true;
            break;
        default:
            break;
    }
}

// Activating the variant creates its controller (the new GamePlayManager.instance) and its
// appearance components before this returns. A variant the scene does not have is reported;
// the banner and the flags are still seen to, so home brings the menu back as usual.
void UiGameplay::showVariant() {
    const int variant = Selection::isDoit ? kHandRolled : Selection::smoketypeSelect;
    auto* entry = entryOf(*this, smokeType, variant, "smokeType",
                          Selection::isDoit ? "the hand-rolled cigarette's entry" : "smoketypeSelect");
    if (!entry) return;
    if (!*entry)
        return reportSceneData(*this, "\"smokeType\" entry " + std::to_string(variant) + " is not set");
    (*entry)->setActive(true);
}

void UiGameplay::DownBtn() {
    if (auto* controller = GamePlayManager::instance.get()) controller->OnDownCigret();
}

void UiGameplay::UpBtn() {
    if (auto* controller = GamePlayManager::instance.get()) controller->OnUpCigret();
}

void UiGameplay::home() {
    engine().settings().setInt("FirstTimeUser", 1);
    requestInterstitial();
    engine().loadScene(kMenuScene);
    hideLargeBanner();
}

}  // namespace game
