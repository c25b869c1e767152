// SplashScript: the splash panel that covers the menu for 3 s on every load of the menu, with the
// large banner over it on every load but the first of the run.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace game {

class MainMenuManager;

class SplashScript : public engine::Component {
public:
    static bool ischeckStart;  // the splash panel has been hidden at least once this run

    engine::Ref<MainMenuManager> mainMenuManager;  // set in the scene

    void onEnable() override;
    void start() override;
    void onDisable() override;

private:
    engine::Routine hideAfterSplash();
};

}  // namespace game
