// The menu's large-banner moments over the splash panel, frame by frame, and menu scenes with
// references left unset: each mistake is reported and the steps after it still run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTrace.h"
#include "GameWorld.h"
#include "engine/core/GameObject.h"
#include "menu/MainMenuManager.h"
#include "menu/Selection.h"
#include "menu/SplashScript.h"

namespace gametest {

namespace {

using ::testing::ElementsAre;

// "FRAME show" / "FRAME hide" for each show or hide of the large banner's medium rectangle from
// frame `from` on (each hide reaches both networks; one line for the pair).
std::vector<std::string> bannerMoments(const AppTrace& run, int from) {
    std::vector<std::string> out;
    for (const nlohmann::json& e : run.ofKind("sdk")) {
        const int frame = e["frame"];
        if (frame < from || !e.contains("format") || e["format"] != "mrec") continue;
        if (e["op"] == "show") out.push_back(std::to_string(frame) + " show");
        if (e["op"] == "hide" && e["service"] == "primary") out.push_back(std::to_string(frame) + " hide");
    }
    return out;
}

}  // namespace

TEST(MenuBanner, ShownOverTheSplashOnEveryReturnAndHiddenAtItsEndAndAgainAFifthOfASecondLater) {
    ScratchDir dir("menu-banner");
    const AppTrace run = runApp(dir.path,
                                "at 200f call MainMenuManager.ChangeScene\n"
                                // its interstitial opens at 230 and pauses the game until closed
                                "at 231f sdk primary user close interstitial\n"
                                "at 260f call UiGameplay.home\n"
                                "at 441f expect @SplashCanvas/Splash.active == true\n"
                                "at 442f expect @SplashCanvas/Splash.active == false\n"
                                // two quick presses: two routines, each 12 frames after its own
                                "at 500f call MainMenuManager.hideBaner\n"
                                "at 503f call MainMenuManager.hideBaner\n"
                                "at 530f quit\n",
                                dir.path / "data", "--device-memory-mb 4096");
    ASSERT_EQ(run.status, 0) << "scenario failed";
    // The first load shows none (its splash ends at frame 181 without a hide). The smoking scene
    // hides it as it loads (201) and at home (260); the menu's second splash shows it as it comes
    // up (261) and hides it when it goes, 3 s later, and once more 0.2 s after that.
    EXPECT_THAT(bannerMoments(run, 100), ElementsAre("201 hide", "260 hide", "261 show", "441 hide",
                                                     "453 hide", "512 hide", "515 hide"));
}

TEST(MenuSceneData, AnUnsetReferenceIsReportedAndTheFollowingStepsStillRun) {
    struct Case {
        const char* unset;   // the MainMenuManager field left empty
        bool& flag;          // the product flag the menu reopens on
        const char* opened;  // the panel that opens
    } cases[] = {
        {"cigarBrand", game::Selection::isCigar, nullptr},
        {"pipeBrand", game::Selection::isCigrete, "CigaretteBrands"},
        {"maingb", game::Selection::isVape, "VapeBrands"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unset);
        GameWorld world;
        engine::GameObject& canvas = world.engine->createObject("Canvas");
        canvas.setActive(false);
        auto panel = [&](const char* name) {
            engine::GameObject& p = world.engine->createObject(name, &canvas);
            p.setActive(std::string(name) == "MainPanel");
            return &p;
        };
        auto& menu = canvas.addComponent<game::MainMenuManager>();
        const std::pair<const char*, engine::Ref<engine::GameObject>*> fields[] = {
            {"maingb", &menu.maingb},
            {"cigrateBrand", &menu.cigrateBrand},
            {"cigarBrand", &menu.cigarBrand},
            {"pipeBrand", &menu.pipeBrand},
            {"vapeBrand", &menu.vapeBrand}};
        const char* names[] = {"MainPanel", "CigaretteBrands", "CigarBrands", "PipeBrands", "VapeBrands"};
        for (size_t i = 0; i < 5; ++i) {
            engine::GameObject* p = panel(names[i]);
            if (std::string(fields[i].first) != c.unset) *fields[i].second = p;
        }
        c.flag = true;
        game::Selection::isDoit = false;
        canvas.setActive(true);  // the menu opens

        EXPECT_EQ(world.count(std::string("error: MainMenuManager at Canvas: field \"") + c.unset +
                              "\" is not set"),
                  1);
        EXPECT_FALSE(game::Selection::isDoit);
        for (const char* name : names) {
            // The opened panel shows; the main panel too when the menu cannot reach it.
            const std::string n = name;
            const bool shown =
                (c.opened && n == c.opened) || (n == "MainPanel" && std::string(c.unset) == "maingb");
            EXPECT_EQ(world.engine->find("Canvas/" + n)->activeSelf(), shown) << name;
        }
    }
}

TEST(MenuSceneData, ASplashWithoutItsMenuStillMarksItselfShown) {
    GameWorld world;
    engine::GameObject& splash = world.engine->createObject("Splash");
    splash.addComponent<game::SplashScript>();
    game::SplashScript::ischeckStart = true;
    splash.setActive(false);
    EXPECT_EQ(world.count("error: SplashScript at Splash: field \"mainMenuManager\" is not set"), 1);
    EXPECT_TRUE(game::SplashScript::ischeckStart);
}

}  // namespace gametest
