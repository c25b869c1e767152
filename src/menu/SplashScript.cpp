#include "menu/SplashScript.h"

#include "ads/AdMoments.h"
#include "engine/core/GameObject.h"
#include "game/SceneData.h"
#include "menu/MainMenuManager.h"

namespace game {

bool SplashScript::ischeckStart = false;

constexpr float kSplashSeconds = 3.0f;

void SplashScript::onEnable() {
    if (ischeckStart) showLargeBanner();
}

void SplashScript::start() {
    startRoutine(hideAfterSplash());
}

engine::Routine SplashScript::hideAfterSplash() {
    co_await engine::WaitSeconds{kSplashSeconds};
    gameObject().setActive(false);
}

void SplashScript::onDisable() {
    if (ischeckStart) {
        hideLargeBanner();
        // The panel is inactive by now, so the second hide runs on the menu component. When the
        // whole menu is being unloaded its routine could not run anyway.
        if (expectSet(*this, mainMenuManager, "mainMenuManager") && mainMenuManager->isLive())
            mainMenuManager->hideBaner();
    }
    // Whatever happened above: from now on every load of the menu shows the large banner.
    ischeckStart = true;
}

}  // namespace game
