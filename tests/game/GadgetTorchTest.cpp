// The torch bridge: every switch a gadget asks for is one call of the device, and the real LED
// backend behind it writes its file only when what it shows changes. Failures: an off or a
// toggle is logged, an on is not, and a failed off is retried only in frames no gadget switched
// the torch in. Leaving the scene, losing the focus or shutting down turn it off.
#include <gtest/gtest.h>

#include <filesystem>

#include "GadgetWorld.h"
#include "devices/LedTorch.h"
#include "gadgets/FlashlightPlugin.h"
#include "gadgets/GamePlayController.h"
#include "platform/Platform.h"

namespace gametest {

namespace {

game::FlashlightPlugin& bridge(GadgetWorld& w) {
    return w.get<game::FlashlightPlugin>("Torch");
}

// The device as a phone has it: each call journalled ("on", "off"), then handed to the real
// LED backend, whose file writes are journalled too ("LED 255", "LED 0").
class LedBehindTorch : public platform::Torch {
public:
    std::vector<std::string> journal;
    devices::LedTorch led{{"white:flash", "/fake/white:flash", 255},
                          [this](const std::filesystem::path&, int value) {
                              journal.push_back("LED " + std::to_string(value));
                              return 0;
                          },
                          [](const std::string&, int, std::string&) { return true; }};
    bool set(bool on, std::string& error) override {
        journal.push_back(on ? "on" : "off");
        return led.set(on, error);
    }
    bool available() const override { return true; }
};

struct LedWorld : GadgetWorld {
    LedBehindTorch* led;
    LedWorld() {
        led = &platform::attach<platform::Torch>(*engine, std::make_unique<LedBehindTorch>());
        torch = nullptr;  // replaced
    }
    // What reached the device since the last look, between frames.
    std::string between() { return take(); }
    // What reached it in each of `count` frames: "on LED 255 off LED 0 | - | ...", "-" for none.
    std::string run(int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            frames(1);
            const std::string frame = take();
            out += (i ? " | " : "") + (frame.empty() ? std::string("-") : frame);
        }
        return out;
    }
    std::string take() {
        std::string out;
        for (const std::string& s : led->journal) out += (out.empty() ? "" : " ") + s;
        led->journal.clear();
        return out;
    }
    std::string quiet(int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += i ? " | -" : "-";
        return out;
    }
    game::GamePlayController& controller() { return get<game::GamePlayController>("GameplayController"); }
};

}  // namespace

TEST(TorchBridge, EveryCallReachesTheDeviceAndTheLedIsWrittenOnlyOnChanges) {
    LedWorld w;
    game::FlashlightPlugin& t = bridge(w);
    t.TurnOff();
    t.TurnOff();
    t.Toggle();  // a fresh bridge believes the torch off: toggling lights it
    t.TurnOn();
    t.Toggle();
    EXPECT_EQ(w.between(), "off LED 0 off on LED 255 on off LED 0") << "two offs in a row are two calls";
    EXPECT_EQ(t.deviceCalls(), 5);
    EXPECT_FALSE(t.isOn());
}

// A brass lighter shown shut, opened, left to strobe and put away by back; then a taser pressed,
// held past its first long flash, released and put away.
TEST(TorchBridge, ALitLighterATaserPressAndABackCallTheTorchAtEveryAsk) {
    LedWorld w;
    w.choose(GadgetWorld::kBrass);
    // A shut lighter puts itself out in its first frame, and its step turns the torch off in
    // every frame; only the first off reaches the LED (what it showed was not known).
    EXPECT_EQ(w.run(3), "off LED 0 off | off | off");
    w.at("Gameplay/World/Items/Lighter1/Cap").setLocalEulerAngles({0, 0, 250});
    EXPECT_EQ(w.run(1), "on LED 255 off LED 0") << "lit, then toggled off at once";
    EXPECT_EQ(w.run(17), w.quiet(17)) << "dark for 0.3 s: the step asks nothing";
    EXPECT_EQ(w.run(3), "on LED 255 | off LED 0 | on LED 255") << "then a toggle every frame";
    w.controller().BackBtnPressed();
    EXPECT_EQ(w.between(), "off LED 0");
    EXPECT_EQ(w.run(2), w.quiet(2)) << "the collection side asks nothing";

    w.choose(GadgetWorld::kNightPatrol);
    EXPECT_EQ(w.run(1), "-") << "a taser not held asks nothing";
    w.controller().OnItemTapped();
    EXPECT_EQ(w.run(1), "on LED 255");
    EXPECT_EQ(w.run(32), w.quiet(32)) << "the first flash is held 0.55 s";
    EXPECT_EQ(w.run(2), "off LED 0 | on LED 255");
    w.controller().OnItemReleased();
    EXPECT_EQ(w.between(), "off LED 0");
    EXPECT_EQ(w.run(1), "-");
    w.controller().BackBtnPressed();
    EXPECT_EQ(w.between(), "off") << "called, though the LED is dark already";
}

TEST(TorchBridge, FailedOffsAndTogglesAreLoggedEachTimeAndAFailedOffIsRetriedOnlyInQuietFrames) {
    GadgetWorld w;
    game::FlashlightPlugin& t = bridge(w);
    const std::string onFailed = "error: FlashlightPlugin: torch on failed: torch is busy";
    const std::string offFailed = "error: FlashlightPlugin: torch off failed: torch is busy";
    w.torch->failing = true;
    t.TurnOn();
    EXPECT_FALSE(t.isOn());
    EXPECT_EQ(w.count(onFailed), 0) << "a failed on is silent";
    t.Toggle();  // still believed off, so the toggle tries "on" again, and says so
    t.Toggle();
    EXPECT_EQ(w.torch->calls.size(), 3u);
    EXPECT_EQ(w.count(onFailed), 2);

    w.torch->failing = false;
    t.TurnOn();
    ASSERT_TRUE(w.torch->lit);
    w.torch->failing = true;
    t.TurnOff();
    t.TurnOff();
    EXPECT_TRUE(t.isOn()) << "the off did not go through";
    EXPECT_EQ(w.count(offFailed), 2);

    // The shut lighter's step turns the torch off every frame: those offs are the gadget's own,
    // each logged, and the bridge adds no retry of its own in those frames.
    w.choose(GadgetWorld::kBrass);
    w.frames(4);
    int gadgetOffs = 0;
    for (const TorchCall& c : w.torch->calls) gadgetOffs += !c.on;
    EXPECT_EQ(w.count(offFailed), gadgetOffs);
    EXPECT_GT(gadgetOffs, 4);

    // Back on the collection side nothing switches the torch: the bridge retries every frame,
    // quietly, until it is dark, and then stops.
    w.get<game::GamePlayController>("GameplayController").BackBtnPressed();
    w.torch->calls.clear();
    const int logged = w.count(offFailed);
    w.frames(3);
    EXPECT_EQ(w.torch->calls.size(), 3u);
    EXPECT_EQ(w.count(offFailed), logged);
    w.torch->failing = false;
    w.frames(3);
    EXPECT_FALSE(w.torch->lit);
    EXPECT_FALSE(t.isOn());
    EXPECT_EQ(w.torch->calls.size(), 4u) << "no more calls once dark";
}

TEST(TorchBridge, FocusLossTurnsItOffAndKeepsItDarkUntilTheFocusReturns) {
    GadgetWorld w;
    game::FlashlightPlugin& t = bridge(w);
    t.TurnOn();
    w.engine->setFocus(false);
    w.frames(1);
    EXPECT_FALSE(w.torch->lit);
    w.torch->calls.clear();
    t.TurnOn();
    t.Toggle();
    EXPECT_FALSE(w.torch->lit) << "a background app lights nothing";
    const int64_t f = w.engine->time().frameCount;
    EXPECT_EQ(w.torch->calls, (std::vector<TorchCall>{{f, false, true}, {f, false, true}}))
        << "each held-back lighting is still one call, an off";
    w.engine->setFocus(true);
    w.frames(1);
    t.TurnOn();
    EXPECT_TRUE(w.torch->lit);
}

TEST(TorchBridge, LeavingTheSceneAndShuttingDownTurnItOff) {
    {
        GadgetWorld w;
        bridge(w).TurnOn();
        w.load(0);
        EXPECT_FALSE(w.torch->lit);
        EXPECT_FALSE(w.torch->calls.back().on);
    }
    // The engine runs no callbacks as it shuts down; the torch goes dark all the same.
    struct OutsideTorch : platform::Torch {
        std::shared_ptr<bool> lit;
        bool set(bool on, std::string&) override {
            *lit = on;
            return true;
        }
        bool available() const override { return true; }
    };
    auto lit = std::make_shared<bool>(false);
    {
        GadgetWorld w;
        auto outside = std::make_unique<OutsideTorch>();
        outside->lit = lit;
        platform::attach<platform::Torch>(*w.engine, std::move(outside));
        bridge(w).TurnOn();
        ASSERT_TRUE(*lit);
    }
    EXPECT_FALSE(*lit);
}

TEST(TorchBridge, PhotosensitivityLimitsStrobingToThreeFlashesASecond) {
    GadgetWorld w;
    game::FlashlightPlugin& t = bridge(w);
    w.setPhotoSafe(1);
    for (int i = 0; i < 120; ++i) {
        t.Toggle();
        w.frames(1);
    }
    EXPECT_EQ(w.torch->calls.size(), 120u) << "one call a toggle; a held-back one keeps it dark";
    EXPECT_EQ(w.torch->onFrames().size(), 6u) << "two seconds, three flashes each";
    t.TurnOn();
    t.TurnOff();
    EXPECT_FALSE(w.torch->lit) << "a plain off is never held back";
    w.setPhotoSafe(0);
    w.frames(1);
    const size_t before = w.torch->onFrames().size();
    for (int i = 0; i < 10; ++i) t.Toggle();
    EXPECT_EQ(w.torch->onFrames().size(), before + 5) << "without the option every other toggle lights";
}

}  // namespace gametest
