// The torch bridge: the device is written only on a change, and never left lit: a failed off
// is retried, and leaving the scene, losing the focus or shutting down turn it off.
#include <gtest/gtest.h>

#include "GadgetWorld.h"
#include "gadgets/FlashlightPlugin.h"
#include "platform/Platform.h"

namespace gametest {

namespace {
game::FlashlightPlugin& bridge(GadgetWorld& w) {
    return w.get<game::FlashlightPlugin>("Torch");
}
}  // namespace

TEST(TorchBridge, WritesTheDeviceOnlyWhenTheStateChanges) {
    GadgetWorld w;
    game::FlashlightPlugin& t = bridge(w);
    t.TurnOff();
    t.TurnOff();
    EXPECT_TRUE(w.torch->calls.empty()) << "off while believed off writes nothing";
    t.Toggle();  // a fresh bridge believes the torch off: toggling lights it
    t.TurnOn();
    EXPECT_TRUE(t.isOn());
    t.Toggle();
    t.TurnOff();
    const int64_t f = w.engine->time().frameCount;
    EXPECT_EQ(w.torch->calls, (std::vector<TorchCall>{{f, true, true}, {f, false, true}}));
    EXPECT_EQ(t.deviceWrites(), 2);
}

TEST(TorchBridge, AFailedOnIsTriedAgainAndAFailedOffIsRetriedUntilDark) {
    GadgetWorld w;
    game::FlashlightPlugin& t = bridge(w);
    w.torch->failing = true;
    t.TurnOn();
    EXPECT_FALSE(t.isOn());
    t.Toggle();  // still believed off, so the toggle tries "on" again
    EXPECT_EQ(w.torch->calls.size(), 2u);
    EXPECT_EQ(w.count("error: FlashlightPlugin: torch on failed: torch is busy"), 1) << "logged once per run";

    w.torch->failing = false;
    t.TurnOn();
    ASSERT_TRUE(w.torch->lit);
    EXPECT_EQ(w.count("info: FlashlightPlugin: torch on works again"), 1);
    w.torch->failing = true;
    t.TurnOff();
    EXPECT_TRUE(t.isOn()) << "the off did not go through";
    w.frames(3);  // retried every frame, quietly
    EXPECT_EQ(w.torch->calls.size(), 7u);
    EXPECT_EQ(w.count("error: FlashlightPlugin: torch off failed: torch is busy"), 1);
    w.torch->failing = false;
    w.frames(2);
    EXPECT_FALSE(w.torch->lit);
    EXPECT_FALSE(t.isOn());
    EXPECT_EQ(w.torch->calls.size(), 8u) << "no more writes once dark";
}

TEST(TorchBridge, FocusLossTurnsItOffAndKeepsItDarkUntilTheFocusReturns) {
    GadgetWorld w;
    game::FlashlightPlugin& t = bridge(w);
    t.TurnOn();
    w.engine->setFocus(false);
    w.frames(1);
    EXPECT_FALSE(w.torch->lit);
    t.TurnOn();
    t.Toggle();
    EXPECT_FALSE(w.torch->lit) << "a background app lights nothing";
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
    EXPECT_EQ(w.torch->onFrames().size(), 6u) << "two seconds, three flashes each";
    t.TurnOn();
    t.TurnOff();
    EXPECT_FALSE(w.torch->lit) << "a plain off is never held back";
    w.setPhotoSafe(0);
    w.frames(1);
    const size_t before = w.torch->calls.size();
    for (int i = 0; i < 10; ++i) t.Toggle();
    EXPECT_EQ(w.torch->calls.size(), before + 10) << "without the option every toggle switches";
}

}  // namespace gametest
