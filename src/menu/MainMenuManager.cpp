#include "menu/MainMenuManager.h"

#include "ads/AdMoments.h"
#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "smoking/UiGameplay.h"

namespace game {

bool MainMenuManager::isCigrete = false;
bool MainMenuManager::isCigar = false;
bool MainMenuManager::isPipe = false;
bool MainMenuManager::isVape = false;
bool MainMenuManager::isDoit = false;
int MainMenuManager::cigarSel = 0;
int MainMenuManager::stickerSel = 0;
int MainMenuManager::vapessel = 0;

void MainMenuManager::awake() {
    // Back from a product scene the menu reopens on that product's brands; back from the rolling
    // workshop (isDoit) it stays on the main panel.
    if (!isDoit) {
        if (isCigrete) {
            openOnly(*cigrateBrand);
        } else if (isCigar) {
            openOnly(*cigarBrand);
        } else if (isPipe) {
            openOnly(*pipeBrand);
        } else if (isVape) {
            openOnly(*vapeBrand);
        }
    }
    isDoit = false;
}

void MainMenuManager::openOnly(engine::GameObject& panel) {
    panel.setActive(true);
    for (engine::GameObject* other : {cigrateBrand.get(), cigarBrand.get(), pipeBrand.get(), vapeBrand.get()})
        if (other != &panel) (*engine::Ref<engine::GameObject>(other)).setActive(false);
    maingb->setActive(false);
}

void MainMenuManager::start() {
    auto& settings = engine().settings();
    if (settings.getInt("FirstCallBan", 0) == 0) settings.setInt("FirstCallBan", 1);
}

void MainMenuManager::selectCigaretteSticker(int num) {
    cigarSel = num;
}
void MainMenuManager::selectCigarSticker(int num) {
    stickerSel = num;
}
void MainMenuManager::selectvape(int num) {
    vapessel = num;
}
void MainMenuManager::SelNum(int num) {
    UiGameplay::smoketypeSelect = num;
}

void MainMenuManager::callads() {
    requestInterstitial();
}

void MainMenuManager::ChangeScene() {
    callads();
    engine().loadScene(2);
}

void MainMenuManager::doityourself() {
    callads();
    engine().loadScene(1);
    UiGameplay::smoketypeSelect = 0;  // the load happens after this frame, so the workshop sees it
}

void MainMenuManager::LightScene() {
    callads();
    engine().loadScene(3);
}

void MainMenuManager::vapeScene() {
    callads();
    engine().loadScene(4);
}

void MainMenuManager::clearProductFlags() {
    isCigrete = false;
    isCigar = false;
    isPipe = false;
    isVape = false;
}

void MainMenuManager::HomeBtn() {
    clearProductFlags();
}

void MainMenuManager::hideBaner() {
    startRoutine(delay());
}

engine::Routine MainMenuManager::delay() {
    co_await engine::WaitSeconds{0.2f};
    hideLargeBanner();
}

}  // namespace game
