// The lighter's living flame: the screen angle it leans to for a table of tilt samples, the
// look settling there in the real gadget scene, and the lighter itself untouched by any tilt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "GadgetWorld.h"
#include "gadgets/LighterController.h"
#include "game/feel/FeelSettings.h"
#include "game/feel/FlameLean.h"
#include "game/feel/Tilt.h"

namespace gametest {

namespace {

const std::string kBrassPath = "Gameplay/World/Items/Lighter1";

struct TiltCase {
    const char* what;
    engine::Vec3 g;
    float lean;  // degrees counterclockwise, with FlameLean's 62 degree limit
    float tolerance;
};

// Gravity as the accelerometer reads it: (0, -1, 0) is the phone upright, (0, 0, -1) on its back.
const std::vector<TiltCase> kTilts = {
    {"flat on its back (the engine's rest)", {0, 0, -1}, 0, 0},
    {"upright", {0, -1, 0}, 0, 0},
    {"nearly flat: too little gravity in the screen to lean by", {0.08f, -0.05f, -0.99f}, 0, 0},
    {"right side down 45 degrees: the flame leans left", {0.7071f, -0.7071f, 0}, 45, 0.05f},
    {"left side down 30 degrees: the flame leans right", {-0.5f, -0.866f, 0}, -30, 0.05f},
    {"lying on its right side: held at the limit", {1, 0, 0}, 62, 0.01f},
    {"upside down: held at the limit, not flipped", {0.01f, 1, 0}, 62, 0.01f},
    {"half-raised and tilted: leans part of the way", {0.2f, -0.2f, -0.96f}, 22.06f, 0.05f},
};

struct LitLighter : GadgetWorld {
    LitLighter() {
        choose(kBrass);
        frames(2);
        at(kBrassPath + "/Cap").setLocalEulerAngles({0, 0, 250});  // opened by the finger
        frames(2);
    }
    game::feel::FlameLean& look() { return get<game::feel::FlameLean>(kBrassPath + "/Flame/Lean"); }
    engine::GameObject& flame() { return at(kBrassPath + "/Flame"); }
};

}  // namespace

TEST(FlameLean, LeansAgainstGravityForATableOfTilts) {
    for (const TiltCase& c : kTilts) EXPECT_NEAR(game::feel::upAngle(c.g, 62), c.lean, c.tolerance) << c.what;
    // Exactly upright means exactly untouched: the look adds no angle of its own.
    EXPECT_EQ(game::feel::upAngle({0, 0, -1}, 62), 0.0f);
    EXPECT_EQ(game::feel::rotated({0.04f, 0.16f}, 0), (engine::Vec2{0.04f, 0.16f}));
}

TEST(FlameLean, TheLitFlameSettlesAtEachTiltAndOnlyItsLookTurns) {
    LitLighter w;
    ASSERT_TRUE(w.flame().activeSelf());
    for (const TiltCase& c : kTilts) {
        w.engine->input().setAcceleration(c.g);
        w.frames(120);  // two seconds: the filter and the sway spring have settled
        EXPECT_NEAR(w.look().lean(), c.lean, c.tolerance + 0.5f) << c.what;
        // What is drawn is the lean plus a flicker of a few degrees.
        const float drawn = w.at(kBrassPath + "/Flame/Lean").localEulerAngles().z;
        const float off = std::remainder(drawn - w.look().lean(), 360.0f);
        EXPECT_LT(std::abs(off), 4.0f) << c.what;
        // The flame object the lighter switches keeps its scene pose.
        EXPECT_EQ(w.flame().localEulerAngles().z, 0.0f) << c.what;
        EXPECT_EQ(w.flame().localScale(), (engine::Vec3{1, 1, 1})) << c.what;
        w.setBattery(1);
    }
}

// The same lighter run twice through the same tilts and swings (quick turns are shakes to the
// lighter, which open and close its cap), with the living flame and with it switched off:
// everything the lighter decides (flame, cap, battery, torch, its flags) is the same in every
// frame. (One world at a time: the gadget scene's class-wide instances belong to the newest.)
TEST(FlameLean, TiltNeverChangesWhatTheLighterDecides) {
    auto run = [](bool living) {
        LitLighter w;
        w.look().setEnabled(living);
        std::vector<std::string> decided;
        for (int frame = 0; frame < 900; ++frame) {
            w.engine->input().setAcceleration(kTilts[static_cast<size_t>(frame / 40) % kTilts.size()].g);
            w.frames(1);
            const auto& c = w.get<game::LighterController>(kBrassPath);
            const engine::Vec3 cap = w.at(kBrassPath + "/Cap").localEulerAngles();
            const engine::Vec3 pose = w.flame().localEulerAngles(), size = w.flame().localScale();
            char line[256];
            std::snprintf(line, sizeof line, "%d %d %a %d %a %a %a %a %a %zu", c.isTapped, c.islighterOff,
                          static_cast<double>(c.flashDelay), w.flame().activeSelf(),
                          static_cast<double>(cap.z), static_cast<double>(pose.z),
                          static_cast<double>(size.x), static_cast<double>(size.y),
                          static_cast<double>(w.battery()), w.torch->calls.size());
            decided.push_back(line);
        }
        std::vector<bool> torch;
        for (const TorchCall& t : w.torch->calls) torch.push_back(t.on);
        return std::make_pair(decided, torch);
    };
    const auto plain = run(false), living = run(true);
    ASSERT_EQ(plain.first.size(), living.first.size());
    for (size_t i = 0; i < plain.first.size(); ++i)
        ASSERT_EQ(plain.first[i], living.first[i]) << "frame " << i;
    EXPECT_EQ(plain.second, living.second);
    EXPECT_GT(living.second.size(), 10u) << "the lighter went on and off along the way";
}

TEST(FlameLean, SwitchedOffTheFlameStandsUpright) {
    LitLighter w;
    w.store->setInt(game::feel::kTiltKey, 0);
    w.engine->input().setAcceleration({1, 0, 0});
    w.frames(60);
    EXPECT_EQ(w.look().target(), 0.0f);
    EXPECT_NEAR(w.look().lean(), 0.0f, 0.01f);
}

}  // namespace gametest
