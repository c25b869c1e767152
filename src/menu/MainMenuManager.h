// MainMenuManager: the main menu. Writes the selection state (menu/Selection.h), reopens on the
// brand panel of the last product scene, and switches to the other scenes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "menu/Selection.h"

namespace game {

class MainMenuManager : public engine::Component {
public:
    // --- panels, set in the scene
    engine::Ref<engine::GameObject> maingb;
    engine::Ref<engine::GameObject> cigrateBrand;
    engine::Ref<engine::GameObject> cigarBrand;
    engine::Ref<engine::GameObject> pipeBrand;
    engine::Ref<engine::GameObject> vapeBrand;

    void selectCigaretteSticker(int num);
    void selectCigarSticker(int num);
    void selectvape(int num);
    void selectPipe(int num);
    void SelNum(int num);
    void callads();
    void ChangeScene();
    void doityourself();
    void LightScene();
    void vapeScene();
    void HomeBtn();
    void hideBaner();

    // Hides the large banner 0.2 s after it is started; every start is independent.
    engine::Routine delay();

    void awake() override;  // menu opening
    void start() override;  // first-start marker

private:
    void openOnly(const engine::Ref<engine::GameObject>& panel);
};

}  // namespace game
