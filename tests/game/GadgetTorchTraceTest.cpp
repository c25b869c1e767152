// The torch and vibration of the gadgets as the app's trace shows them: `torch` events are the
// calls of the torch, one for every switch a gadget asks for; `haptic` events the vibrations.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AppTrace.h"

namespace gametest {

namespace {

// "frame op" for each torch event ("17 on", "18 off!" when the call failed).
std::vector<std::string> torch(const AppTrace& run) {
    std::vector<std::string> out;
    // Events keep the order of the trace, so two writes in one frame stay apart: a torch lit and
    // put out in frame 10 gives "10 on" and then "10 off".
    for (const auto& e : run.ofKind("torch"))
        out.push_back(std::to_string(e["frame"].get<int>()) + " " + e["op"].get<std::string>() +
                      (e["ok"].get<bool>() ? "" : "!"));
    return out;
}

// Same form as the torch list, such as "12 start" or "40 stop", but with no mark for a failed
// call.
std::vector<std::string> haptics(const AppTrace& run) {
    std::vector<std::string> out;
    for (const auto& e : run.ofKind("haptic"))
        out.push_back(std::to_string(e["frame"].get<int>()) + " " + e["op"].get<std::string>());
    return out;
}

// "F off" for each frame F from `from` to `to`: a shut or put-out lighter turns the torch off in
// every frame it is shown.
std::vector<std::string> offs(int from, int to) {
    std::vector<std::string> out;
    for (int f = from; f <= to; ++f) out.push_back(std::to_string(f) + " off");
    return out;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Into the gadget scene with gadget `item` chosen, from frame 4 on; the lighter's first frame,
// frame 5, puts the shut lighter out (an off) before its step's own off.
std::string choose(int item) {
    // A "+" time counts from the step before it, so the object is set at frame 2 + 2 = 4. The text
    // ends with a newline, so callers can append their own steps directly.
    return "at 2f call MainMenuManager.LightScene\n"
           "at +2f call CollectionViewsManager.SetObject " +
           std::to_string(item) + "\n";
}

}  // namespace

TEST(GadgetTorchTrace, ALighterOpenedByItsCapFlashesOnceThenStaysDarkThenStrobes) {
    ScratchDir dir("torch-lighter");
    const AppTrace run = runApp(dir.path,
                                choose(1) +
                                    "at 10f set @Gameplay/World/Items/Lighter1/Cap.rotation 250\n"
                                    "at 32f set @Gameplay/World/Items/Lighter1/Cap.rotation 0\n"
                                    "at 40f quit\n",
                                dir.path / "data");
    ASSERT_EQ(run.status, 0);
    // Shut: an off a frame. Lit: on, then toggled off at once; 0.3 s of dark, in which the step
    // asks nothing; a toggle every frame; the cap shut at frame 32 puts the flame out (an off)
    // and the step turns the torch off again, as it does in every later frame.
    const auto expected =
        std::vector<std::string>{"5 off"} + offs(5, 9) +
        std::vector<std::string>{"10 on", "10 off", "28 on", "29 off", "30 on", "31 off", "32 off"} +
        offs(32, 40);
    EXPECT_EQ(torch(run), expected);
}

TEST(GadgetTorchTrace, WithFlashOffTheTorchIsOnlyEverTurnedOff) {
    ScratchDir dir("torch-flash-off");
    const AppTrace run = runApp(dir.path,
                                choose(1) +
                                    "at 4f call GamePlayController.ToggleFlashPressed\n"
                                    "at 10f set @Gameplay/World/Items/Lighter1/Cap.rotation 250\n"
                                    "at 80f expect @Gameplay/World/Items/Lighter1/Flame.active == true\n"
                                    "quit\n",
                                dir.path / "data");
    ASSERT_EQ(run.status, 0);
    // Burning or not, the lighter's step turns the torch off in every frame.
    EXPECT_EQ(torch(run), (std::vector<std::string>{"5 off"} + offs(5, 80)));
}

TEST(GadgetTorchTrace, AFailingTorchLogsEveryFailedOffOrToggleAndNothingIsLeftLit) {
    ScratchDir dir("torch-fail");
    const AppTrace run = runApp(dir.path,
                                choose(1) +
                                    "at 9f sdk torch fail \"camera in use\"\n"
                                    "at 10f set @Gameplay/World/Items/Lighter1/Cap.rotation 250\n"
                                    "at 12f sdk torch ok\n"
                                    "at 40f set @Gameplay/World/Items/Lighter1/Cap.rotation 0\n"
                                    "at 50f quit\n",
                                dir.path / "data");
    ASSERT_EQ(run.status, 0);
    const auto got = torch(run);
    // The shut lighter's off fails in frame 9; the lighting frame's on fails, so its toggle
    // tries "on" again; the lighter is dark until its strobe begins in frame 28.
    ASSERT_GE(got.size(), 10u);
    const auto start = std::vector<std::string>{"5 off"} + offs(5, 8) +
                       std::vector<std::string>{"9 off!", "10 on!", "10 on!", "28 on", "29 off"};
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 10), start);
    EXPECT_EQ(got.back(), "50 off");
    std::map<std::string, int> errors;
    for (const auto& e : run.ofKind("log"))
        if (e["level"] == "error") ++errors[e["text"].get<std::string>()];
    // The on of the lighting is silent; the toggle after it and the off before it are logged.
    EXPECT_EQ(errors, (std::map<std::string, int>{{"FlashlightPlugin: torch off failed: camera in use", 1},
                                                  {"FlashlightPlugin: torch on failed: camera in use", 1}}));
}

// The hold lasts 1 s, or 60 frames: long enough for the strobe to begin after 33 frames and for
// one renewal of the vibration at 48, but too short for a second at 96.
TEST(GadgetTorchTrace, AHeldTaserStrobesAndVibratesUntilReleased) {
    ScratchDir dir("torch-taser");
    const AppTrace run = runApp(dir.path,
                                choose(6) +
                                    "at 2.2s press Gameplay/HUD/TouchArea\n"
                                    "at +1s release Gameplay/HUD/TouchArea\n"
                                    "at +2f quit\n",
                                dir.path / "data");
    ASSERT_EQ(run.status, 0);
    const auto got = torch(run);
    ASSERT_GE(got.size(), 4u);
    // The frame of the press is taken from the first torch event, and the later expectations are
    // offsets from it: 0.55 s is 33 frames, so a press seen in frame 100 would give "133 off" and
    // "134 on".
    const int pressed = std::stoi(got[0]);
    EXPECT_EQ(got[0], std::to_string(pressed) + " on");
    EXPECT_EQ(got[1], std::to_string(pressed + 33) + " off") << "held for 0.55 s, then every frame";
    EXPECT_EQ(got[2], std::to_string(pressed + 34) + " on");
    EXPECT_EQ(got.back().substr(got.back().size() - 3), "off");
    const auto buzz = haptics(run);
    // At least three entries: the first start, its renewal and the stop. The count is a minimum
    // because only the first two and the last are pinned down.
    ASSERT_GE(buzz.size(), 3u);
    EXPECT_EQ(buzz[0], std::to_string(pressed) + " start");
    EXPECT_EQ(buzz[1], std::to_string(pressed + 48) + " start") << "renewed while held";
    EXPECT_EQ(buzz.back().substr(buzz.back().size() - 4), "stop");
}

TEST(GadgetTorchTrace, QuittingOrLosingTheFocusTurnsTheTorchOff) {
    const std::string lit = choose(1) + "at 10f set @Gameplay/World/Items/Lighter1/Cap.rotation 250\n";
    {
        ScratchDir dir("torch-quit");
        const AppTrace run = runApp(dir.path, lit + "at 28f quit\n", dir.path / "data");  // lit in frame 28
        ASSERT_EQ(run.status, 0);
        const auto expected = std::vector<std::string>{"5 off"} + offs(5, 9) +
                              std::vector<std::string>{"10 on", "10 off", "28 on", "28 off"};
        EXPECT_EQ(torch(run), expected) << "the last off is the bridge's as the app shuts down";
    }
    ScratchDir dir("torch-focus");
    const AppTrace run = runApp(dir.path, lit + "at 29f focus lost\nat 40f quit\n", dir.path / "data");
    ASSERT_EQ(run.status, 0);
    // The focus loss turns it off; from then on each toggle of the strobe is held back, an off.
    const auto expected = std::vector<std::string>{"5 off"} + offs(5, 9) +
                          std::vector<std::string>{"10 on", "10 off", "28 on", "29 off"} + offs(29, 40);
    EXPECT_EQ(torch(run), expected) << "dark while the app is in the background";
}

// Runs the same half-second press twice, the second time with haptics toggled off before it, so
// the setting is the only difference in the script. The torch must stay unwritten in both.
TEST(GadgetTorchTrace, ATrimmerVibratesOnlyWithHapticsOnAndNeverTouchesTheTorch) {
    for (bool hapticsOn : {true, false}) {
        ScratchDir dir(hapticsOn ? "trimmer-haptics" : "trimmer-quiet");
        const AppTrace run =
            runApp(dir.path,
                   choose(10) + (hapticsOn ? "" : "at 4f call GamePlayController.ToggleHapticPressed\n") +
                       "at 2.2s press Gameplay/HUD/TouchArea\n"
                       "at +0.5s release Gameplay/HUD/TouchArea\n"
                       "at +2f quit\n",
                   dir.path / "data");
        ASSERT_EQ(run.status, 0);
        EXPECT_TRUE(torch(run).empty());
        // With haptics on, the 30-frame hold gives exactly two events, with no renewal between
        // them; with haptics off it gives none.
        EXPECT_EQ(haptics(run).size(), hapticsOn ? 2u : 0u);
    }
}

}  // namespace gametest
