// MainMenuManager: the main menu. Owns the selection state the other scenes read, reopens on the
// brand panel of the last product scene, and switches to the other scenes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace game {

class MainMenuManager : public engine::Component {
public:
    // --- selection state: lives for the run of the app, never persisted
    static bool isCigrete;  // the smoking scene last showed a cigarette
    static bool isCigar;    // ... a cigar
    static bool isPipe;     // ... a pipe
    static bool isVape;     // the vape scene was the last product scene
    static bool isDoit;     // the smoking scene is reached from the rolling workshop
    static int cigarSel;    // chosen cigarette brand
    static int stickerSel;  // chosen cigar sticker
    static int vapessel;    // chosen vape model

    // --- panels, set in the scene
    engine::Ref<engine::GameObject> maingb;
    engine::Ref<engine::GameObject> cigrateBrand;
    engine::Ref<engine::GameObject> cigarBrand;
    engine::Ref<engine::GameObject> pipeBrand;
    engine::Ref<engine::GameObject> vapeBrand;

    void selectCigaretteSticker(int num);
    void selectCigarSticker(int num);
    void selectvape(int num);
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

    static void clearProductFlags();  // the four product flags, isDoit untouched

    void awake() override;  // menu opening
    void start() override;  // first-start marker

private:
    void openOnly(engine::GameObject& panel);
};

}  // namespace game
