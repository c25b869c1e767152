#include "menu/MainMenuManager.h"

#include "ads/AdMoments.h"
#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "game/SceneData.h"

namespace game {

void MainMenuManager::awake() {
    // Back from a product scene the menu reopens on that product's brands; back from the rolling
    // workshop (isDoit) it stays on the main panel.
    if (!Selection::isDoit) {
        if (Selection::isCigrete) {
            openOnly(cigrateBrand);
        } else if (Selection::isCigar) {
            openOnly(cigarBrand);
        } else if (Selection::isPipe) {
            openOnly(pipeBrand);
        } else if (Selection::isVape) {
            openOnly(vapeBrand);
        }
    }
    Selection::isDoit = false;
}

// A panel the scene left unset is reported and skipped, so the others are still switched and
// isDoit is still cleared.
void MainMenuManager::openOnly(const engine::Ref<engine::GameObject>& panel) {
    struct Named {
        const engine::Ref<engine::GameObject>& ref;
        const char* field;
    };
    const Named panels[] = {{cigrateBrand, "cigrateBrand"},
                            {cigarBrand, "cigarBrand"},
                            {pipeBrand, "pipeBrand"},
                            {vapeBrand, "vapeBrand"},
                            {maingb, "maingb"}};
    for (const Named& p : panels)
        if (&p.ref == &panel && expectSet(*this, p.ref, p.field)) p.ref->setActive(true);
    for (const Named& p : panels)
        if (&p.ref != &panel && expectSet(*this, p.ref, p.field)) p.ref->setActive(false);
}

void MainMenuManager::start() {
    auto& settings = engine().settings();
    if (settings.getInt("FirstCallBan", 0) == 0) settings.setInt("FirstCallBan", 1);
}

void MainMenuManager::selectCigaretteSticker(int num) {
    Selection::cigarSel = num;
}
void MainMenuManager::selectCigarSticker(int num) {
    Selection::stickerSel = num;
}
void MainMenuManager::selectPipe(int num) {
    Selection::pipeSel = num;
}
void MainMenuManager::selectvape(int num) {
    Selection::vapessel = num;
}
void MainMenuManager::SelNum(int num) {
    Selection::smoketypeSelect = num;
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
    Selection::smoketypeSelect = 0;  // the load happens after this frame, so the workshop sees it
}

void MainMenuManager::LightScene() {
    callads();
    engine().loadScene(3);
}

void MainMenuManager::vapeScene() {
    callads();
    engine().loadScene(4);
}

void MainMenuManager::HomeBtn() {
    Selection::clearProductFlags();
}

void MainMenuManager::hideBaner() {
    startRoutine(delay());
}

engine::Routine MainMenuManager::delay() {
    co_await engine::WaitSeconds{0.2f};
    hideLargeBanner();
}

}  // namespace game
