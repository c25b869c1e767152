// What only the app's trace shows: the sound commands of a draw, a danger stop and an exhale, and
// the first-start marker written once per installation, the vape's large-banner requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "AppTrace.h"

namespace gametest {

namespace {

using SoundEvent = std::tuple<int, std::string, std::string, std::string>;  // frame, source, op, clip

std::vector<SoundEvent> sounds(const AppTrace& run) {
    std::vector<SoundEvent> found;
    for (const auto& e : run.ofKind("sound")) found.emplace_back(e["frame"], e["source"], e["op"], e["clip"]);
    return found;
}

}  // namespace

TEST(AppTrace, DrawSoundDangerClipAndExhaleClip) {
    ScratchDir dir("sounds");
    // A bar that fills in four frames and drains in four, so the danger stop is short.
    const AppTrace run = runApp(dir.path,
                                "at 2f call MainMenuManager.SelNum 0\n"
                                "call MainMenuManager.ChangeScene\n"
                                "at 4f expect scene 2\n"
                                "at 5f set GamePlayManager.instance.Speed 0.25\n"
                                "set GamePlayManager.instance.decSpeed 0.25\n"
                                "at 10f press Canvas/Inhale\n"
                                "at 20f release Canvas/Inhale\n"  // during the danger stop: ignored
                                "at 60f press Canvas/Inhale\n"
                                "at 62f release Canvas/Inhale\n"
                                "at 100f tap Canvas/Inhale\n"
                                "at 101f quit\n",
                                dir.path / "data");
    ASSERT_EQ(run.status, 0);
    const std::string draw = "Products/Cigarette";
    const std::vector<SoundEvent> expected = {
        {10, draw, "play", "draw"},          // the press
        {13, draw, "stop", "draw"},          // the fourth fill step fills the bar
        {43, "Sounds", "oneshot", "cough"},  // clip 0, half a second into the danger stop
        {60, draw, "play", "draw"},          {62, draw, "stop", "draw"},
        {62, "Sounds", "oneshot", "exhale"},  // clip 1 on the release
        {100, draw, "play", "draw"},          // a tap within one frame still exhales
        {100, draw, "stop", "draw"},         {100, "Sounds", "oneshot", "exhale"},
    };
    EXPECT_EQ(sounds(run), expected);
}

// The danger clip's half second is whole frames at every rate: frame 13 fills the bar, so the
// cough comes on frame 13 + fps / 2 (at 50 and 100 fps it used to come a frame late).
TEST(AppTrace, TheDangerClipComesHalfASecondAfterTheBarFillsAtEveryRate) {
    ScratchDir dir("danger");
    const std::string scenario =
        "at 2f call MainMenuManager.SelNum 0\n"
        "call MainMenuManager.ChangeScene\n"
        "at 5f set GamePlayManager.instance.Speed 0.25\n"
        "at 10f press Canvas/Inhale\n"
        "at 100f quit\n";
    for (int fps : {30, 50, 60, 64, 100, 120}) {
        const AppTrace run = runApp(dir.path, scenario, dir.path / "data", "--fps " + std::to_string(fps));
        ASSERT_EQ(run.status, 0) << fps;
        std::vector<nlohmann::json> coughs;
        for (const auto& e : run.ofKind("sound"))
            if (e["clip"] == "cough") coughs.push_back(e);
        ASSERT_EQ(coughs.size(), 1u) << fps << " fps";
        EXPECT_EQ(coughs[0]["frame"], 13 + fps / 2) << fps << " fps";
    }
}

TEST(AppTrace, FirstCallBanWrittenOnceOnTheFirstStartOnly) {
    ScratchDir dir("firstcall");
    const std::string scenario =
        "at 4s call MainMenuManager.ChangeScene\n"
        "at +2f call UiGameplay.home\n"
        "at +2f expect scene 0\n"
        "at +5f quit\n";
    auto marks = [](const AppTrace& run) {
        std::vector<std::pair<int, int>> found;  // frame, value
        for (const auto& e : run.ofKind("settings"))
            if (e["key"] == "FirstCallBan") found.emplace_back(e["frame"], e["value"]);
        return found;
    };
    const AppTrace first = runApp(dir.path, scenario, dir.path / "data");
    ASSERT_EQ(first.status, 0);
    const std::vector<std::pair<int, int>> once = {{1, 1}};
    EXPECT_EQ(marks(first), once) << "written at the menu's first start, not again on the return";
    for (const auto& e : first.ofKind("settings")) EXPECT_EQ(e["ok"], true) << e.dump();

    const AppTrace second = runApp(dir.path, scenario, dir.path / "data");
    ASSERT_EQ(second.status, 0);
    EXPECT_TRUE(marks(second).empty()) << "the stored 1 is read back on the next start";
}

TEST(AppTrace, BurnIsPerFrameSoOneSecondAtSixtyBurnsTwiceWhatItDoesAtThirty) {
    ScratchDir dir("fps");
    const std::string scenario =
        "at 2f call MainMenuManager.SelNum 0\n"
        "call MainMenuManager.ChangeScene\n"
        "at 10f set GamePlayManager.instance.burningSpeed 0.5\n"
        "set GamePlayManager.instance.ValueToDec 100\n"
        "at +1s print GamePlayManager.instance.ValueToDec\n";
    struct Case {
        int fps;
        double after;  // 100 less half a unit for every frame of the second
    } cases[] = {{60, 70.0}, {30, 85.0}};
    for (const Case& c : cases) {
        const AppTrace run = runApp(dir.path, scenario, dir.path / "data", "--fps " + std::to_string(c.fps));
        ASSERT_EQ(run.status, 0) << c.fps;
        const auto printed = run.ofKind("print");
        ASSERT_EQ(printed.size(), 1u) << c.fps;
        EXPECT_EQ(printed[0]["value"].get<double>(), c.after) << c.fps << " fps";
    }
}

TEST(AppTrace, VapeInhaleSoundDangerClipExhaleClipAndRechargeMarker) {
    ScratchDir dir("vape");
    const AppTrace run = runApp(dir.path,
                                "at 2f call MainMenuManager.vapeScene\n"
                                "at 4f expect scene 4\n"
                                "at 5f set VapeGameManager.Speed 0.25\n"
                                "set VapeGameManager.decSpeed 0.25\n"
                                "at 10f press Canvas/VapeButton\n"
                                "at 20f release Canvas/VapeButton\n"  // during the danger stop: ignored
                                "at 60f press Canvas/VapeButton\n"
                                "at 62f release Canvas/VapeButton\n"
                                "at 70f call VapeGameManager.recharge\n"
                                "at 71f quit\n",
                                dir.path / "data");
    ASSERT_EQ(run.status, 0);
    const std::vector<SoundEvent> expected = {
        {10, "Game", "play", "vape_draw"},   // the press
        {13, "Game", "stop", "vape_draw"},   // the fourth fill step fills the bar
        {43, "Sounds", "oneshot", "cough"},  // clip 0, half a second into the danger stop
        {60, "Game", "play", "vape_draw"},   {62, "Game", "stop", "vape_draw"},
        {62, "Sounds", "oneshot", "exhale"},  // clip 1 on the release
    };
    EXPECT_EQ(sounds(run), expected);
    std::vector<std::pair<int, int>> marks;
    for (const auto& e : run.ofKind("settings"))
        if (e["key"] == "FirstTimeUser") marks.emplace_back(e["frame"], e["value"]);
    const std::vector<std::pair<int, int>> once = {{70, 1}};
    EXPECT_EQ(marks, once);
}

// The large banner is asked for on every battery step that finds the level at or below 0: once
// as it empties, again for each press on an overshoot below 0, never for a press at exactly 0;
// a recharge hides it.
TEST(AppTrace, VapeEmptyBatteryAsksForTheLargeBannerEachTimeAndRechargeHidesIt) {
    ScratchDir dir("vape-banner");
    const AppTrace run = runApp(dir.path,
                                "at 2f call MainMenuManager.vapeScene\n"
                                "at 4f expect scene 4\n"
                                "at 100f set VapeGameManager.battervaluedec 0.0625\n"
                                "set VapeGameManager.bateryvalueSpeed 0.015625\n"
                                "press Canvas/VapeButton\n"  // four steps to exactly 0
                                "at 110f release Canvas/VapeButton\n"
                                "at 120f press Canvas/VapeButton\n"  // at exactly 0: nothing
                                "at 125f release Canvas/VapeButton\n"
                                "at 130f set VapeGameManager.battervaluedec 0.0078125\n"
                                "press Canvas/VapeButton\n"  // below 0
                                "at 135f release Canvas/VapeButton\n"
                                "at 140f press Canvas/VapeButton\n"  // further below
                                "at 145f release Canvas/VapeButton\n"
                                "at 150f call VapeGameManager.recharge\n"
                                "at 152f quit\n",
                                dir.path / "data");
    ASSERT_EQ(run.status, 0);
    std::vector<int> shown, hidden;
    for (const auto& e : run.ofKind("sdk")) {
        if (e["frame"].get<int>() < 100 || e.value("format", "") != "mrec") continue;
        if (e["op"] == "show") shown.push_back(e["frame"]);
        if (e["op"] == "hide") hidden.push_back(e["frame"]);
    }
    EXPECT_EQ(shown, (std::vector<int>{103, 130, 140}));
    ASSERT_FALSE(hidden.empty());
    EXPECT_TRUE(std::all_of(hidden.begin(), hidden.end(), [](int f) { return f == 150; }));
}

}  // namespace gametest
