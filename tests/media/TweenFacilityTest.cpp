// The tween facility: exact end values, named axes, delay, from-variants, loop and ping-pong,
// replacement, and tweens on inactive or destroyed objects.
#include <gtest/gtest.h>

#include "engine/media/tween/Tween.h"
#include "media/AnimFxWorld.h"

using engine::EaseType;
using engine::GameObject;
using engine::Tween;
using engine::TweenArgs;
using engine::Vec3;

namespace {

struct TweenWorld : fxtest::FxWorld {
    GameObject* panel = nullptr;
    TweenWorld() {
        load([](engine::Engine&) {});
        panel = &engine->createObject("Panel");
    }
    // Rounds to a whole number of steps. The default step of 0.25 has an exact binary form, so
    // times add up without error and the tests can compare values with EXPECT_EQ.
    void seconds(float s, float step = 0.25f) { frame(static_cast<int>(s / step + 0.5f), step); }
};

TEST(TweenFacility, EveryCurveEndsExactlyOnTheTarget) {
    // Walks the enum's own table of names, so a curve added there is tested as well.
    for (auto [curve, name] : engine::EnumNames<EaseType>::values) {
        TweenWorld w;
        // Starts from which the last step of a plain interpolation misses the target by a bit.
        w.panel->setLocalScale({10, 0.3f, 1});
        w.panel->setPosition({10, 0.7f, 4});
        w.panel->setEulerAngles({0, 0, 0.3f});
        TweenArgs args = TweenArgs().set("time", 0.7f).set("easetype", curve);
        // Each tween gets a copy of the shared arguments, so an axis set for one does not reach
        // the next.
        Tween::scaleTo(*w.panel, TweenArgs(args).set("x", 0.37f).set("y", 1.91f));
        Tween::moveTo(*w.panel, TweenArgs(args).set("x", 0.37f).set("y", 1.91f));
        Tween::rotateTo(*w.panel, TweenArgs(args).set("z", 1.91f));
        // 0.7 s is 42 frames at 60 a second; the 43rd makes up for rounding in the summed frame
        // times.
        w.frame(43, 1.0f / 60);  // 0.7 s and a little
        EXPECT_EQ(w.panel->localScale(), (Vec3{0.37f, 1.91f, 1})) << name;
        EXPECT_EQ(w.panel->position(), (Vec3{0.37f, 1.91f, 4})) << name;
        EXPECT_EQ(w.panel->eulerAngles().z, 1.91f) << name;
        // A finished tween has to leave the object; one that stayed would keep writing the end
        // value over later changes.
        EXPECT_EQ(Tween::count(*w.panel), 0) << name;
    }
}

TEST(TweenFacility, CurvesAreNamedAndPinnedAtTheirEnds) {
    EXPECT_EQ(engine::easeTypeFromName("easeOutBack"), EaseType::EaseOutBack);
    EXPECT_EQ(engine::easeTypeFromName("easeInOutSine"), EaseType::EaseInOutSine);
    EXPECT_EQ(engine::loopTypeFromName("pingPong"), engine::LoopType::PingPong);
    EXPECT_FALSE(engine::easeTypeFromName("spring"));
    EXPECT_EQ(engine::ease(EaseType::EaseInQuad, 0.5f), 0.25f);
    EXPECT_EQ(engine::ease(EaseType::EaseOutQuad, 0.5f), 0.75f);
    // The usual exponential formula, 2^(10(t - 1)), gives about 0.001 at t = 0, so the start has
    // to be pinned to be exactly 0.
    EXPECT_EQ(engine::ease(EaseType::EaseInExpo, 0.0f), 0.0f);
    EXPECT_GT(engine::ease(EaseType::EaseOutBack, 0.7f), 1.0f);  // overshoots before settling
}

TEST(TweenFacility, OnlyTheNamedAxesMove) {
    TweenWorld w;
    w.panel->setPosition({1, 2, 3});
    Tween::moveTo(*w.panel, TweenArgs().set("y", 6.0f).set("time", 1.0f));
    w.seconds(0.5f);
    // Halfway from 2 to 6, as a tween with no curve named runs linear.
    EXPECT_EQ(w.panel->position(), (Vec3{1, 4, 3}));
    // Moving x in the middle of the tween shows that the unnamed axes are read afresh, not written
    // back from values kept at the start.
    w.panel->setPosition({9, 4, 3});  // an unnamed axis stays the object's own
    w.seconds(0.5f);
    EXPECT_EQ(w.panel->position(), (Vec3{9, 6, 3}));
}

TEST(TweenFacility, TheDelayHoldsTheStartAndTheTweenStartsFromWhereTheObjectIsThen) {
    TweenWorld w;
    Tween::scaleTo(*w.panel, TweenArgs().set("x", 3.0f).set("time", 1.0f).set("delay", 0.5f));
    w.seconds(0.25f);
    EXPECT_EQ(w.panel->localScale().x, 1.0f);
    w.panel->setLocalScale({2, 1, 1});
    // One second has passed in all: half a second of delay and half of the tween, so x is 2 + (3 -
    // 2) * 0.5.
    w.seconds(0.75f);
    EXPECT_EQ(w.panel->localScale().x, 2.5f);  // from 2, where it was when the delay ran out
    w.seconds(0.5f);
    EXPECT_EQ(w.panel->localScale().x, 3.0f);
}

TEST(TweenFacility, FromVariantsJumpToTheTargetAndComeBack) {
    TweenWorld w;
    w.panel->setLocalScale({1, 1, 1});
    Tween::scaleFrom(*w.panel, TweenArgs().set("x", 0.1f).set("y", 0.1f).set("time", 0.5f));
    // No frame has run yet. If the jump waited for the first update, the object could be drawn
    // once at its full size. The scale it had at the call becomes the end value.
    EXPECT_EQ(w.panel->localScale(), (Vec3{0.1f, 0.1f, 1}));  // at once
    w.seconds(0.5f);
    EXPECT_EQ(w.panel->localScale(), (Vec3{1, 1, 1}));
}

TEST(TweenFacility, LoopRestartsAndPingPongComesBackForever) {
    // x runs from 0 to 1 in one second, so it equals the progress within a pass. At 1.25 s a loop
    // is 0.25 into its second pass, while a ping-pong is a quarter of the way back, at 0.75; at 2
    // s it is at the start again.
    struct Case {
        engine::LoopType loop;
        float at;
        float x;
    } cases[] = {
        {engine::LoopType::Loop, 1.25f, 0.25f},     {engine::LoopType::Loop, 2.5f, 0.5f},
        {engine::LoopType::PingPong, 1.25f, 0.75f}, {engine::LoopType::PingPong, 2.25f, 0.25f},
        {engine::LoopType::PingPong, 2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        TweenWorld w;
        w.panel->setLocalPosition({0, 0, 0});
        Tween::moveTo(
            *w.panel,
            TweenArgs().set("x", 1.0f).set("time", 1.0f).set("looptype", c.loop).set("islocal", true));
        w.seconds(c.at);
        EXPECT_EQ(w.panel->localPosition().x, c.x) << static_cast<int>(c.loop) << " at " << c.at;
        // Still running after several passes: a repeating tween does not end by itself.
        EXPECT_EQ(Tween::count(*w.panel), 1);
    }
}

TEST(TweenFacility, LocalMovesFollowTheParentWorldMovesDoNot) {
    for (bool local : {true, false}) {
        TweenWorld w;
        GameObject& child = w.engine->createObject("Child", w.panel);
        w.panel->setPosition({10, 0, 0});
        Tween::moveTo(child, TweenArgs().set("x", 2.0f).set("time", 0.5f).set("islocal", local));
        w.seconds(0.5f);
        // The parent stands at x 10, so a world target of 2 is -8 in the parent's space.
        EXPECT_EQ(child.localPosition().x, local ? 2.0f : -8.0f) << local;
    }
}

TEST(TweenFacility, RotationsTakeTheShorterWayAndEndOnTheAnglesAsked) {
    TweenWorld w;
    w.panel->setEulerAngles({0, 0, 350});
    Tween::rotateTo(*w.panel, TweenArgs().set("z", 10.0f).set("time", 1.0f));
    w.seconds(0.5f);
    // From 350 to 10 the short way is 20 degrees up through 360, so the middle reads as 0; the
    // long way round would pass 180.
    EXPECT_EQ(w.panel->eulerAngles().z, 0.0f);
    w.seconds(0.5f);
    EXPECT_EQ(w.panel->eulerAngles().z, 10.0f);
}

TEST(TweenFacility, ANewTweenOfTheSameKindReplacesTheRunningOne) {
    TweenWorld w;
    // This one loops and would never end by itself, so the final count of 0 also proves that it
    // was replaced and not just outrun.
    Tween::scaleTo(*w.panel, TweenArgs().set("x", 5.0f).set("time", 1.0f).set("looptype", "loop"));
    Tween::moveTo(*w.panel, TweenArgs().set("x", 5.0f).set("time", 1.0f));
    w.seconds(0.5f);
    Tween::scaleTo(*w.panel, TweenArgs().set("x", 2.0f).set("time", 0.5f));
    // Checked before another frame runs: the old scale tween is gone as soon as the new one is
    // made, and the move, being of another kind, goes on.
    EXPECT_EQ(Tween::count(*w.panel), 2);
    w.seconds(0.5f);
    EXPECT_EQ(w.panel->localScale().x, 2.0f);
    EXPECT_EQ(Tween::count(*w.panel), 0);
}

TEST(TweenFacility, InactiveObjectsPauseDestroyedOnesDropAndStopLeavesThingsWhereTheyAre) {
    TweenWorld w;
    Tween::moveTo(*w.panel, TweenArgs().set("x", 4.0f).set("time", 1.0f));
    w.seconds(0.25f);
    w.panel->setActive(false);
    // Long enough to finish the move if time counted while the object is inactive. It stays at 1
    // and later goes on from there, with no jump.
    w.seconds(1.0f);
    EXPECT_EQ(w.panel->position().x, 1.0f);
    w.panel->setActive(true);
    w.seconds(0.25f);
    EXPECT_EQ(w.panel->position().x, 2.0f);

    Tween::stop(*w.panel);
    w.seconds(1.0f);
    EXPECT_EQ(w.panel->position().x, 2.0f);

    GameObject& gone = w.engine->createObject("Gone");
    Tween::scaleTo(gone, TweenArgs().set("x", 2.0f));
    // The tween is still pending when its object goes, so the updates that follow must drop it
    // without reading the object.
    w.engine->destroy(gone);
    w.seconds(1.0f);  // no touch of a destroyed object (the sanitizer build checks)
}

// The routine keeps references, not copies, so the recorder, the object and the array must outlive
// its wait. It says "read" last, so once that is in the journal the array is filled.
engine::Routine readAfter(coretest::CoreRecorder& r, float seconds, GameObject& o, Vec3 (&seen)[3]) {
    co_await engine::WaitSeconds{seconds};
    seen[0] = o.localScale();
    seen[1] = o.position();
    seen[2] = o.eulerAngles();
    r.say("read");
}

// A routine that waits a tween's own time, started in the same frame, finds the object at the
// end value: the tween must not end a frame after the wait, whatever the frame rate.
TEST(TweenFacility, AWaitOfTheTweensTimeFindsItsEndValue) {
    for (int fps : {30, 50, 60, 64, 100, 120})
        for (float time : {1.0f, 1.1f}) {
            TweenWorld w;
            auto& reader = w.object("Reader");
            w.frame(3, 1.0 / fps);
            TweenArgs args = TweenArgs().set("time", time).set("easetype", "easeOutBounce");
            Tween::scaleTo(*w.panel, TweenArgs(args).set("x", 2.0f).set("y", 3.0f));
            Tween::moveTo(*w.panel, TweenArgs(args).set("x", 100.0f).set("y", 600.0f));
            Tween::rotateTo(*w.panel, TweenArgs(args).set("z", 90.0f));
            Vec3 seen[3]{};
            reader.startRoutine(readAfter(reader, time, *w.panel, seen));
            // Clears what the journal holds so far, so the loop below ends on the routine's own
            // entry.
            w.take();
            // Stops after two seconds' worth of frames, more than the longest wait of 1.1 s, so a
            // routine that never resumes fails the test instead of hanging it.
            for (int i = 0; i < 2 * fps && w.journal.empty(); ++i) w.frame(1, 1.0 / fps);
            ASSERT_EQ(w.take(), (std::vector<std::string>{"read"}));
            EXPECT_EQ(seen[0], (Vec3{2, 3, 1})) << fps << " fps, " << time << " s";
            EXPECT_EQ(seen[1], (Vec3{100, 600, 0})) << fps << " fps, " << time << " s";
            EXPECT_EQ(seen[2].z, 90.0f) << fps << " fps, " << time << " s";
        }
}

TEST(TweenFacility, AMisspeltCurveWarnsAndRunsLinear) {
    TweenWorld w;
    Tween::scaleTo(*w.panel, TweenArgs().set("x", 3.0f).set("time", 1.0f).set("easetype", "easeOutBak"));
    ASSERT_EQ(w.warnings.size(), 1u);
    EXPECT_NE(w.warnings[0].find("unknown easetype \"easeOutBak\""), std::string::npos) << w.warnings[0];
    w.seconds(0.5f);
    // Halfway from 1 to 3 on a straight line; easeOutBack would be well past 2 by now.
    EXPECT_EQ(w.panel->localScale().x, 2.0f);
}

}  // namespace
