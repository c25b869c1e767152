// Lighters: the cap turned by the finger and by a shake, the flame and its torch sequence, the
// battery, and the faults mended around them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "GadgetWorld.h"
#include "engine/media/anim/Animator.h"
#include "engine/media/audio/AudioSource.h"
#include "engine/media/render/Renderers.h"
#include "gadgets/AcclerometerLighter.h"
#include "gadgets/FlashlightPlugin.h"
#include "gadgets/GamePlayController.h"
#include "gadgets/Lighter.h"
#include "gadgets/LighterController.h"
#include "gadgets/RotateObj.h"

namespace gametest {

namespace {

const std::string kBrassPath = "Gameplay/World/Items/Lighter1";
const std::string kCapPath = kBrassPath + "/Cap";

struct LighterWorld : GadgetWorld {
    LighterWorld() {
        choose(kBrass);
        frames(2);  // its first frame puts the closed lighter out once (click, torch off)
    }
    game::LighterController& controller() { return get<game::LighterController>(kBrassPath); }
    engine::GameObject& cap() { return at(kCapPath); }
    engine::GameObject& flame() { return at(kBrassPath + "/Flame"); }
    float capAngle() { return cap().localEulerAngles().z; }
    void shake() {
        const engine::Vec3 rest = engine->input().acceleration();
        engine->input().setAcceleration(rest + engine::Vec3{3, 3, 0});
        frames(1);
        engine->input().setAcceleration(rest);
    }
    // Screen pixels of a point `radius` px from the cap's hinge in direction `degrees`.
    engine::Vec2 aroundHinge(float degrees, float radius = 60) {
        const engine::Vec3 hinge = engine::Camera::main(*engine)->worldToScreen(cap().position());
        const float r = degrees / 57.29578f;
        return {hinge.x + radius * std::cos(r), hinge.y + radius * std::sin(r)};
    }
    void pointer(engine::PointerInput::Kind kind, engine::Vec2 at) {
        engine->input().pushPointer({kind, at});
    }
};

}  // namespace

TEST(Lighter, AShakeOpensTheCapAndLightsWithTheTorchSequence) {
    LighterWorld w;
    w.torch->calls.clear();
    w.shake();
    EXPECT_TRUE(w.controller().isTapped) << "the shake turns the lighter on at once";
    EXPECT_TRUE(game::AcclerometerLighter::isShakePlaying);
    // The torch strobing of an "on" lighter has begun with the toggle: lit in the shake's frame.
    int frames = 0;
    while (w.capAngle() != 250.0f && frames < 60) {
        w.frames(1);
        ++frames;
    }
    ASSERT_EQ(w.capAngle(), 250.0f) << "the cap animation ends on the open pose";
    w.frames(1);
    EXPECT_TRUE(w.flame().activeSelf());
    EXPECT_FALSE(game::AcclerometerLighter::isShakePlaying) << "the animation's end frees the shake";
    // Closed by a shake in the very frame it lit (no drain since), it still goes out.
    // A second shake closes it; the flame goes out with the torch.
    w.shake();
    w.frames(40);
    EXPECT_EQ(w.capAngle(), 0.0f);
    EXPECT_FALSE(w.flame().activeSelf());
    EXPECT_FALSE(w.torch->lit);
}

// With strobes limited for photosensitive users only the strobing changes: the lighting
// frame's flash and the dark pause after it are the same.
TEST(Lighter, LitByTheFingerTheTorchFlashesOnceThenDarkForAThirdOfASecondThenEveryFrame) {
    for (int photoSafe : {0, 1}) {
        SCOPED_TRACE("strobes limited: " + std::to_string(photoSafe));
        LighterWorld w;
        w.setPhotoSafe(photoSafe);
        w.torch->calls.clear();
        using K = engine::PointerInput::Kind;
        // Down on the closed cap (left of the hinge), round over the top to the right.
        w.pointer(K::Down, w.aroundHinge(165));
        w.frames(1);
        for (float a = 150; a >= 60; a -= 15) {
            w.pointer(K::Move, w.aroundHinge(a));
            w.frames(1);
        }
        EXPECT_EQ(w.capAngle(), 260.0f) << "the finger stops the cap at -100";
        w.pointer(K::Up, w.aroundHinge(60));
        w.frames(1);
        ASSERT_EQ(w.capAngle(), 250.0f) << "and the release snaps it open";
        w.torch->calls.clear();  // the shut lighter's offs, one a frame
        w.frames(1);             // the controller sees the open cap on the next frame
        const int64_t lit = w.engine->time().frameCount;
        EXPECT_TRUE(w.flame().activeSelf());
        EXPECT_EQ(w.torch->calls, (std::vector<TorchCall>{{lit, true, true}, {lit, false, true}}))
            << "on, then toggled off in the lighting frame";
        w.frames(17);  // dark until 0.3 s after the lighting frame
        EXPECT_EQ(w.torch->calls.size(), 2u);
        if (photoSafe == 0) {
            w.frames(4);
            ASSERT_EQ(w.torch->calls.size(), 6u) << "then it toggles on every frame";
            for (size_t i = 2; i < 6; ++i) EXPECT_EQ(w.torch->calls[i].on, i % 2 == 0);
        } else {
            w.frames(60);
            const auto on = w.torch->onFrames();
            ASSERT_EQ(on.size(), 4u) << "then it lights once a third of a second";
            for (size_t i = 1; i < on.size(); ++i) EXPECT_EQ(on[i] - on[i - 1], 20);
            EXPECT_EQ(w.torch->calls.size(), 62u) << "a call a frame: a held-back lighting is an off";
        }
    }
}

TEST(Lighter, WithFlashOffTheTorchIsNeverLit) {
    LighterWorld w;
    w.setFlash(0);
    w.shake();
    w.frames(60);
    ASSERT_TRUE(w.flame().activeSelf());
    EXPECT_TRUE(w.torch->onFrames().empty());
    EXPECT_FALSE(w.get<game::FlashlightPlugin>("Torch").isOn());
}

TEST(Lighter, AnEmptyBatteryPutsItOutWarnsOnceIgnoresShakesAndRelightsAfterRecharge) {
    LighterWorld w;
    w.shake();
    w.frames(40);
    ASSERT_TRUE(w.flame().activeSelf());
    w.setBattery(0.01f);
    w.frames(4);
    EXPECT_FALSE(w.flame().activeSelf());
    EXPECT_FALSE(w.torch->lit);
    EXPECT_TRUE(game::GamePlayController::ischeckWarn);
    EXPECT_TRUE(w.at("Gameplay/HUD/Warning").activeSelf());
    w.at("Gameplay/HUD/Warning").setActive(false);
    w.frames(2);
    EXPECT_FALSE(w.at("Gameplay/HUD/Warning").activeSelf()) << "raised once per charge, not every frame";

    const size_t logged = w.logs.size();
    w.shake();
    w.frames(1);
    EXPECT_EQ(w.logs.size(), logged) << "a shake during the warning does nothing, not even its log lines";

    w.get<game::GamePlayController>("GameplayController").Recharge();
    EXPECT_EQ(w.battery(), 1.0f);
    EXPECT_FALSE(game::GamePlayController::ischeckWarn);
    w.frames(1);
    EXPECT_TRUE(w.flame().activeSelf()) << "the open cap lights again on the next frame";
}

TEST(Lighter, ABurningLighterDrainsAFixedAmountEachFrame) {
    LighterWorld w;
    w.shake();
    w.frames(40);
    ASSERT_TRUE(w.flame().activeSelf());
    w.setBattery(0.5f);
    w.frames(1);
    EXPECT_EQ(w.battery(), 0.5f - 0.004f);
}

// The cap's release snap: above 275 or exactly 0 closes, anything else opens.
TEST(RotateObj, ReleaseSnapTable) {
    LighterWorld w;
    const std::vector<std::pair<float, float>> table = {{0, 0},        {1, 250},    {250, 250}, {260, 250},
                                                        {275, 250},    {275.5f, 0}, {300, 0},   {-100, 250},
                                                        {-85.5f, 250}, {-84.5f, 0}};
    for (auto [written, snapped] : table) {
        w.cap().setLocalEulerAngles({0, 0, written});
        w.pointer(engine::PointerInput::Kind::Down, {5, 5});  // far from the cap
        w.frames(1);
        w.pointer(engine::PointerInput::Kind::Up, {5, 5});
        w.frames(1);
        EXPECT_EQ(w.capAngle(), snapped) << "written " << written;
    }
}

// The eased turns, in single precision: open in one frame, close over ten.
TEST(RotateObj, EasedTurnsInExactSinglePrecision) {
    LighterWorld w;
    w.setFlash(0);
    game::Lighter& lighter = w.get<game::Lighter>(kBrassPath);
    lighter.OnShake1();
    w.frames(1);
    EXPECT_EQ(w.capAngle(), 260.0f);
    EXPECT_FALSE(lighter.rot->isMoving);
    lighter.OnShake2();
    const float expected[] = {300.0f,      324.0f,      338.399994f, 347.040009f, 352.223999f,
                              355.334412f, 357.200653f, 358.320404f, 358.992249f, 359.395355f};
    for (float e : expected) {
        ASSERT_TRUE(lighter.rot->isMoving);
        w.frames(1);
        EXPECT_EQ(w.capAngle(), e);
    }
    EXPECT_FALSE(lighter.rot->isMoving);
}

TEST(RotateObj, AFingerTurnsTheCapOnlyInAPressThatBeganOnIt) {
    LighterWorld w;
    using K = engine::PointerInput::Kind;
    // A press beside the cap that slides onto it turns nothing.
    w.pointer(K::Down, w.aroundHinge(165, 400));
    w.frames(1);
    w.pointer(K::Move, w.aroundHinge(150));
    w.frames(1);
    w.pointer(K::Move, w.aroundHinge(100));
    w.frames(1);
    EXPECT_EQ(w.capAngle(), 0.0f);
    EXPECT_FALSE(w.get<game::RotateObj>(kCapPath).touched());
    w.pointer(K::Up, w.aroundHinge(100));
    w.frames(1);
    EXPECT_EQ(w.capAngle(), 0.0f);
    // A finger angle wrapping past -200 (crossing the far left) closes the cap rather than
    // holding it at -100.
    w.pointer(K::Down, w.aroundHinge(170));
    w.frames(1);
    w.pointer(K::Move, w.aroundHinge(-178));
    w.frames(1);
    EXPECT_TRUE(w.get<game::RotateObj>(kCapPath).touched());
    EXPECT_EQ(w.capAngle(), 0.0f);
    w.pointer(K::Move, w.aroundHinge(100));
    w.frames(1);
    EXPECT_NEAR(w.capAngle(), 290.0f, 0.01f) << "a finger on the cap turns it (to -70)";
    w.pointer(K::Up, w.aroundHinge(100));
    w.frames(1);
}

TEST(AcclerometerLighter, TwoQuickShakesFlipTheCapOnceAndACutShortAnimationDoesNotFreezeTheShake) {
    LighterWorld w;
    auto& cap = w.get<engine::Animator>(kCapPath);
    w.shake();
    w.shake();
    EXPECT_EQ(w.count("info: this is my shake1"), 2);
    EXPECT_EQ(w.count("info: this is my shake2"), 2);
    EXPECT_TRUE(cap.getBool("IsRotateBack")) << "the second shake does not flip it back";
    // Back in the middle of the opening animation: its end never comes...
    w.get<game::GamePlayController>("GameplayController").BackBtnPressed();
    EXPECT_TRUE(game::AcclerometerLighter::isShakePlaying);
    // ...but showing a lighter again frees the shake.
    w.choose(GadgetWorld::kBrass);
    EXPECT_FALSE(game::AcclerometerLighter::isShakePlaying);
}

// After the finger has opened or shut the cap, a shake turns it from where it rests, to the other
// pose: no jump to where the animation's run starts, no flame lit or put out on the way.
TEST(AcclerometerLighter, AShakeTurnsACapTheFingerMovedFromWhereItRests) {
    struct Case {
        const char* what;
        bool shakeOpenFirst;  // the cap was opened by a shake before the finger moved it
        float fingerAngle;    // where the finger leaves it (written, as RotateObj writes)
        float endAngle;       // where the shake brings it
    };
    const Case cases[] = {
        {"opened by the finger", false, -110, 0},
        {"shut by the finger after a shake opened it", true, 0, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LighterWorld w;
        if (c.shakeOpenFirst) {
            w.shake();
            w.frames(40);
            ASSERT_TRUE(w.flame().activeSelf());
        }
        // What a finger does: the touch stops the cap animation, the drag and snap set the angle.
        w.get<engine::Animator>(kCapPath).setEnabled(false);
        w.cap().setLocalEulerAngles({0, 0, c.fingerAngle});
        w.frames(2);
        const bool litBefore = w.flame().activeSelf();
        ASSERT_EQ(litBefore, c.endAngle == 0) << "the controller follows the finger";
        float last = w.capAngle();
        int flameChanges = 0;
        w.shake();
        for (int f = 0; f < 40; ++f) {
            const float a = w.capAngle();
            const float step = std::fabs(a - last);
            EXPECT_LT(std::min(step, 360 - step), 40.0f)
                << "frame " << f << ": the cap jumped from " << last << " to " << a;
            last = a;
            if (w.flame().activeSelf() != litBefore) {
                ++flameChanges;
                break;
            }
            w.frames(1);
        }
        w.frames(40);
        EXPECT_EQ(w.capAngle(), c.endAngle);
        EXPECT_EQ(w.flame().activeSelf(), !litBefore);
        EXPECT_EQ(flameChanges, 1);
        EXPECT_FALSE(game::AcclerometerLighter::isShakePlaying);
        // And the next shake turns it back again.
        w.shake();
        w.frames(60);
        EXPECT_EQ(w.capAngle(), c.fingerAngle < 0 ? 250.0f : 0.0f);
    }
}

// A finger that catches the cap in the middle of a shake's swing stops that swing for good; the
// next shake turns the cap from where the finger left it.
TEST(AcclerometerLighter, AFingerThatCatchesTheSwingingCapFreesTheShake) {
    LighterWorld w;
    using K = engine::PointerInput::Kind;
    w.shake();
    w.frames(5);
    float z = w.capAngle();
    ASSERT_GT(z, 270.0f) << "swinging open";
    z -= 360;
    const engine::Vec2 onCap = w.aroundHinge(165 + z);  // where the cap's middle has swung to
    w.pointer(K::Down, onCap);
    w.frames(1);
    ASSERT_TRUE(w.get<game::RotateObj>(kCapPath).touched());
    w.pointer(K::Up, onCap);
    w.frames(1);
    ASSERT_EQ(w.capAngle(), 0.0f) << "let go short of the open pose, it snaps shut";
    EXPECT_FALSE(game::AcclerometerLighter::isShakePlaying);
    w.frames(30);
    EXPECT_EQ(w.capAngle(), 0.0f) << "the stopped swing does not come back by itself";
    w.shake();
    w.frames(1);
    EXPECT_GT(w.capAngle(), 300.0f) << "the next shake opens it from shut, without a jump";
    w.frames(40);
    EXPECT_EQ(w.capAngle(), 250.0f);
    EXPECT_TRUE(w.flame().activeSelf());
}

TEST(AcclerometerLighter, AnItemSelOutsideTheListIsLoggedAndSurvived) {
    LighterWorld w;
    game::AcclerometerLighter::itemSel = 17;
    w.shake();
    EXPECT_EQ(w.count("error: AcclerometerLighter: itemSel 17 is not a lighter of the list (6 entries)"), 1);
    w.get<game::AcclerometerLighter>("Shake").LightUp();
    EXPECT_EQ(w.errors(), 2);
}

TEST(Lighter, ItsLoopingFlameStopsBeforeTheOneShotThatPutsItOut) {
    LighterWorld w;
    w.get<game::Lighter>(kBrassPath).LightUpFlame();  // lit without the cap: the flame's roar loops
    auto& source = w.get<engine::AudioSource>("Audio");
    ASSERT_TRUE(source.loop);
    ASSERT_TRUE(source.isPlaying());
    w.controller().LightOff();
    EXPECT_FALSE(source.loop);
    EXPECT_EQ(source.clip.name, "lighter_click");
    EXPECT_FALSE(source.isPlaying()) << "the roar is stopped, only the click's one-shot sounds";
}

}  // namespace gametest
