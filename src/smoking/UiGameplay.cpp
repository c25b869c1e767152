#include "smoking/UiGameplay.h"

#include "ads/AdMoments.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/store/SettingsStore.h"
#include "menu/MainMenuManager.h"
#include "smoking/GamePlayManager.h"

namespace game {

int UiGameplay::smoketypeSelect = 0;

namespace {
constexpr int kHandRolled = 3;
constexpr int kMenuScene = 0;
}  // namespace

void UiGameplay::awake() {
    const int variant = MainMenuManager::isDoit ? kHandRolled : smoketypeSelect;
    // Activating the variant creates its controller (the new GamePlayManager.instance) and its
    // appearance components before this returns.
    engine::at(smokeType, variant, "smokeType")->setActive(true);
    hideLargeBanner();
    switch (smoketypeSelect) {
        case 0:
            MainMenuManager::isCigrete = true;
            MainMenuManager::isCigar = false;
            MainMenuManager::isPipe = false;
            break;
        case 1:
            MainMenuManager::isCigrete = false;
            MainMenuManager::isCigar = true;
            MainMenuManager::isPipe = false;
            break;
        case 2:
            MainMenuManager::isCigrete = false;
            MainMenuManager::isCigar = false;
            MainMenuManager::isPipe = true;
            break;
        default:
            break;
    }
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
