// The gadget settings across a restart of the app, and the sound commands of a lighter lit
// without its cap and then put out, as the app's trace shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "AppTrace.h"

namespace gametest {

// Runs the real app headless from short scripts and judges it by its exit status and the trace it
// leaves: settings writes, expect results and sound commands. Each test works in a scratch
// directory of its own and keeps the app's data in a folder inside it. The settings test starts
// the app twice on the same data folder, so what the second run reads back must have been stored
// there by the first.
TEST(GadgetAppTrace, SettingsFlippedInOneRunAreReadBackInTheNext) {
    ScratchDir dir("gadget-settings");
    const std::string open =
        "at 2f call MainMenuManager.LightScene\n"
        "at +2f call CollectionViewsManager.SetObject 8\n";
    // The taps wait 2.1 s, just past the splash, which hides after 102 fixed steps of 0.02 s, or
    // 2.04 s. One tap each takes sound and flash from 1 to 0 and the photo-safe option from 0 to
    // 1.
    AppTrace first = runApp(dir.path,
                            open +
                                "at +2.1s tap Gameplay/HUD/TopBar/Sound\n"
                                "tap Gameplay/HUD/TopBar/Flash\n"
                                "tap Gameplay/HUD/TopBar/PhotoSafe\n"
                                "at +2f quit\n",
                            dir.path / "data");
    ASSERT_EQ(first.status, 0);
    std::vector<std::pair<std::string, int>> writes;
    // dump() gives the value as JSON text, so std::stoi needs a bare number here; a quoted string
    // would make it throw.
    for (const auto& e : first.ofKind("settings"))
        writes.emplace_back(e["key"], std::stoi(e["value"].dump()));
    const std::vector<std::pair<std::string, int>> expected = {
        {"currentItem", 8}, {"soundStatus", 0}, {"flashStatus", 0}, {"photoSafeStatus", 1}};
    for (const auto& w : expected)
        EXPECT_NE(std::find(writes.begin(), writes.end(), w), writes.end()) << w.first;

    // Nothing is tapped in this run. Haptics, left alone in the first run, must still be full
    // white beside the faded icons.
    AppTrace second = runApp(dir.path,
                             "at 2f call MainMenuManager.LightScene\n"
                             "at +2f call CollectionViewsManager.SetObject 2\n"
                             "at +2f expect Image@Gameplay/HUD/TopBar/Sound.color == [1, 1, 1, 0.5]\n"
                             "expect AudioSource@Audio.mute == true\n"
                             "expect Image@Gameplay/HUD/TopBar/Haptics.color == [1, 1, 1, 1]\n"
                             "expect Image@Gameplay/HUD/TopBar/Flash.color == [1, 1, 1, 0.5]\n"
                             "expect Image@Gameplay/HUD/TopBar/PhotoSafe.color == [1, 1, 1, 1]\n"
                             "quit\n",
                             dir.path / "data");
    EXPECT_EQ(second.status, 0);
}

TEST(GadgetAppTrace, SettingsIconsFromAFirstLaunch) {
    ScratchDir dir("gadget-icons");
    std::ifstream file(std::string(SMOULDER_TEST_DATA_DIR) + "/gadgets/settings_icons.scn");
    // An unreadable file would leave the scenario empty, so the test stops here.
    ASSERT_TRUE(file);
    std::stringstream scenario;
    scenario << file.rdbuf();
    const AppTrace run = runApp(dir.path, scenario.str(), dir.path / "data");
    EXPECT_EQ(run.status, 0);
    for (const auto& e : run.ofKind("expect")) EXPECT_TRUE(e["ok"].get<bool>()) << e["text"];
}

TEST(GadgetAppTrace, APutOutFlameStopsItsRoarBeforeTheClick) {
    ScratchDir dir("gadget-flame");
    AppTrace run = runApp(dir.path,
                          "at 2f call MainMenuManager.LightScene\n"
                          "at +2f call CollectionViewsManager.SetObject 0\n"
                          // Lit without its cap, which stays shut: the controller puts it out at once.
                          "at 10f call AcclerometerLighter.LightUp\n"
                          "at 20f quit\n",
                          dir.path / "data");
    ASSERT_EQ(run.status, 0);
    std::vector<std::string> late;
    // LightUp is called at frame 10; the cut drops earlier sounds, such as the click of the closed
    // lighter being put out on its first frame.
    for (const auto& e : run.ofKind("sound"))
        if (e["frame"].get<int>() >= 10 && e["source"] == "Audio")
            late.push_back(e["op"].get<std::string>() + " " + e["clip"].get<std::string>());
    // The whole list is compared, so order counts and an extra command fails too.
    EXPECT_EQ(late,
              (std::vector<std::string>{"play flame_roar", "stop flame_roar", "oneshot lighter_click"}));
}

}  // namespace gametest
