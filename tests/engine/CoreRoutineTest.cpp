// docs/engine.md, Routines and scheduled calls: when delayed routines resume and calls scheduled
// by name fire, and what stops them.
#include <gtest/gtest.h>

#include "support/CoreFixtures.h"

using coretest::CoreRecorder;
using coretest::CoreWorld;
using Journal = std::vector<std::string>;

namespace {

// name is taken by value so that the coroutine keeps its own copy; a reference could point to a
// temporary string that is gone after the first wait. r is a reference and has to outlive the
// routine.
engine::Routine waitThenSay(CoreRecorder& r, std::string name, float seconds) {
    r.say(name + ":a");
    co_await engine::WaitSeconds{seconds};
    r.say(name + ":b");
}

engine::Routine nextFrames(CoreRecorder& r, int frames) {
    for (int i = 0; i < frames; ++i) {
        r.say("tick " + std::to_string(r.engine().time().frameCount));
        co_await engine::WaitNextFrame{};
    }
}

// This gives the tests a common start: both objects are live and started, and the journal is
// empty. The scene builder holds this, so a Live must stay where it was made.
struct Live {
    CoreWorld w;
    CoreRecorder* a = nullptr;
    CoreRecorder* b = nullptr;
    explicit Live(double delta = 1.0 / 60) {
        w.scenes.scenes[0] = [this](engine::Engine&) {
            w.object("A");
            w.object("B");
        };
        w.engine->loadScene(0);
        w.frame(1, delta);
        a = w.engine->find("A")->getComponent<CoreRecorder>();
        b = w.engine->find("B")->getComponent<CoreRecorder>();
        w.take();
    }
    // Frames run until the journal has something; returns how many ran (capped).
    int framesUntilSomething(int cap = 100) {
        // The entry is left in the journal for the caller to take; -1 means that cap frames passed
        // with nothing recorded.
        for (int i = 1; i <= cap; ++i) {
            w.frame();
            if (!w.journal.empty()) return i;
        }
        return -1;
    }
};

TEST(Routines, RunsToFirstWaitInsideTheStartAndResumesOnTheDueFrame) {
    // A routine resumes in the first frame whose game time reaches the wait: 0.02 s is more than
    // one frame of 0.0167 s, so it takes two. Zero and negative waits still last until the next
    // frame.
    struct Case {
        float wait;
        int frames;  // at 60 fps, counted from the starting frame
    } cases[] = {{0.5f, 30}, {0.0f, 1}, {-1.0f, 1}, {1.0f / 60, 1}, {0.02f, 2}, {1.0f, 60}};
    for (auto c : cases) {
        Live s;
        s.a->startRoutine(waitThenSay(*s.a, "r", c.wait));
        EXPECT_EQ(s.w.take(), (Journal{"r:a"})) << c.wait;
        EXPECT_EQ(s.framesUntilSomething(), c.frames) << "wait " << c.wait;
        EXPECT_EQ(s.w.take(), (Journal{"r:b"}));
    }
}

// 0.5 s is 25 frames of 1/50 s, but 1/50 has no exact binary form: summed frame by frame it
// lands a hair short of 0.5, and a wait must still end on frame 25. Frame times come as the
// headless runner passes them (double) and as a caller holding them in float would.
TEST(Routines, WholeFrameWaitsAndCallsEndOnTheirFrameAtEveryRate) {
    for (int fps : {30, 50, 60, 64, 100, 120})
        for (bool floatDelta : {false, true})
            for (float wait : {0.5f, 2.0f}) {
                double delta = floatDelta ? static_cast<double>(1.0f / static_cast<float>(fps)) : 1.0 / fps;
                Live s(delta);
                s.w.frame(7, delta);  // some way into the run
                s.a->startRoutine(waitThenSay(*s.a, "r", wait));
                s.b->invoke("Hide", wait);
                s.w.take();
                // This comes out whole for each pair in the loops: 0.5 s at 30 fps is 15 frames, 2
                // s at 64 fps is 128. One frame less must show nothing, and the last one both
                // entries.
                int frames = static_cast<int>(wait * static_cast<float>(fps));
                s.w.frame(frames - 1, delta);
                EXPECT_TRUE(s.w.take().empty()) << fps << " fps, wait " << wait << ", float " << floatDelta;
                s.w.frame(1, delta);
                // When both are due in one frame, the routine resumes before the scheduled call
                // fires.
                EXPECT_EQ(s.w.take(), (Journal{"r:b", "Hide(B)"}))
                    << fps << " fps, wait " << wait << ", float " << floatDelta;
            }
}

TEST(Routines, WaitNextFrameResumesEveryFrame) {
    Live s;
    s.a->startRoutine(nextFrames(*s.a, 3));
    // Live has already run frame 1, so the first tick is logged with that number inside
    // startRoutine. Frames 2 and 3 log the others, frame 4 resumes the loop to its end, and frame
    // 5 finds no routine.
    s.w.frame(4);
    EXPECT_EQ(s.w.take(), (Journal{"tick 1", "tick 2", "tick 3"}));
}

TEST(Routines, DueOrderThenStartOrder) {
    Live s;
    // Waits of 0.05 s end after 3 frames, 0.1 s after 6. first and tie1 are due together and keep
    // the order of their starts, although they belong to different components.
    s.a->startRoutine(waitThenSay(*s.a, "late", 0.1f));
    s.b->startRoutine(waitThenSay(*s.b, "first", 0.05f));
    s.a->startRoutine(waitThenSay(*s.a, "tie1", 0.05f));
    s.w.take();
    s.w.frame(10);
    EXPECT_EQ(s.w.take(), (Journal{"first:b", "tie1:b", "late:b"}));
}

TEST(Routines, StoppingRules) {
    {  // stop by handle stops exactly that routine
        Live s;
        auto h1 = s.a->startRoutine(waitThenSay(*s.a, "one", 0.1f));
        s.a->startRoutine(waitThenSay(*s.a, "two", 0.1f));
        s.a->stopRoutine(h1);
        s.a->stopRoutine(h1);  // again: no-op
        s.w.take();
        s.w.frame(10);
        EXPECT_EQ(s.w.take(), (Journal{"two:b"}));
    }
    {  // disabling the component does not stop it; deactivating the object does, for good
        Live s;
        s.a->startRoutine(waitThenSay(*s.a, "kept", 0.1f));
        s.b->startRoutine(waitThenSay(*s.b, "gone", 0.1f));
        s.a->setEnabled(false);
        // The object is switched back on at once: the deactivation has already ended the routine,
        // and activating does not bring it back.
        s.b->gameObject().setActive(false);
        s.b->gameObject().setActive(true);
        s.w.take();
        s.w.frame(10);
        EXPECT_EQ(s.w.take(), (Journal{"kept:b"}));
    }
    {  // destroying the component stops its routines at once
        Live s;
        s.a->startRoutine(waitThenSay(*s.a, "x", 0.0f));
        // The wait of 0 would be over in the next frame, so a routine that was still held would
        // show up there.
        s.w.engine->destroy(*s.a);
        s.w.take();
        s.w.frame(3);
        EXPECT_EQ(s.w.take(), (Journal{"destroy(A)"}));
    }
    {  // cannot start on an inactive object
        Live s;
        s.a->gameObject().setActive(false);
        s.w.take();
        // Not even the part before the first wait runs, so never:a is missing too. The caller gets
        // an empty handle, and an error is logged in place of an exception.
        auto h = s.a->startRoutine(waitThenSay(*s.a, "never", 0.0f));
        EXPECT_FALSE(h);
        EXPECT_TRUE(s.w.take().empty());
        ASSERT_EQ(s.w.errors.size(), 1u);
        EXPECT_NE(s.w.errors[0].find("cannot start a routine"), std::string::npos) << s.w.errors[0];
    }
}

// A routine that stops itself, deactivates its own object or destroys it from inside its body.
engine::Routine selfHarm(CoreRecorder& r, int how, engine::RoutineHandle* self) {
    r.say("begin");
    // This wait is needed because the caller fills *self only when startRoutine has returned, and
    // the body up to here runs before that.
    co_await engine::WaitNextFrame{};
    if (how == 0) r.stopRoutine(*self);
    if (how == 1) r.gameObject().setActive(false);
    if (how == 2) r.engine().destroy(r.gameObject());
    if (how == 3) r.stopAllRoutines();
    // Stopping does not cut the body short: it runs on to its next wait and is then not resumed.
    // After destroy() r can still be used here, because the deletion waits for the destruction
    // step.
    r.say("rest of body");
    co_await engine::WaitNextFrame{};
    r.say("never");
}

TEST(Routines, StoppingFromInsideItsOwnBodyIsSafe) {
    for (int how = 0; how < 4; ++how) {
        Live s;
        engine::RoutineHandle h;
        h = s.a->startRoutine(selfHarm(*s.a, how, &h));
        s.w.frame(3);
        Journal got = s.w.take();
        EXPECT_EQ(std::count(got.begin(), got.end(), "rest of body"), 1) << how;
        EXPECT_EQ(std::count(got.begin(), got.end(), "never"), 0) << how;
    }
}

engine::Routine throwsAfterWait(CoreRecorder& r) {
    // The wait moves the throw out of startRoutine and into a resume made by a frame.
    co_await engine::WaitNextFrame{};
    r.say("before throw");
    throw engine::Error("bad routine");
}

TEST(Routines, AThrowEndsTheRoutineAndIsLogged) {
    Live s;
    s.a->startRoutine(throwsAfterWait(*s.a));
    s.w.frame(3);
    EXPECT_EQ(s.w.take(), (Journal{"before throw"}));
    ASSERT_EQ(s.w.errors.size(), 1u);
    EXPECT_EQ(s.w.errors[0], "CoreRecorder at A: routine failed: bad routine");
}

TEST(Routines, TimeScaleStretchesWaitsAndZeroFreezesThem) {
    Live s;
    s.w.engine->setTimeScale(0.5f);
    s.w.frame();  // the scale counts from this frame
    s.a->startRoutine(waitThenSay(*s.a, "half", 0.5f));
    s.w.take();
    // At half speed each frame adds 1/120 s of game time, so 0.5 s takes 60 frames.
    EXPECT_EQ(s.framesUntilSomething(), 60);
    s.a->startRoutine(waitThenSay(*s.a, "frozen", 0.0f));
    s.w.engine->setTimeScale(0.0f);
    s.w.take();
    s.w.frame(5);
    EXPECT_TRUE(s.w.take().empty()) << "scale 0: no resumes, even for a wait of 0";
    s.w.engine->setTimeScale(1.0f);
    s.w.frame();
    EXPECT_EQ(s.w.take(), (Journal{"frozen:b"}));
}

TEST(ScheduledCalls, FiresOnceAfterTheDelayNeverInTheSchedulingFrame) {
    struct Case {
        float seconds;
        int frames;
    } cases[] = {{0.0f, 1}, {-3.0f, 1}, {0.5f, 30}, {0.1f, 6}};
    for (auto c : cases) {
        Live s;
        s.a->invoke("Hide", c.seconds);
        EXPECT_TRUE(s.a->isInvoking("Hide"));
        EXPECT_EQ(s.framesUntilSomething(), c.frames) << c.seconds;
        EXPECT_EQ(s.w.take(), (Journal{"Hide(A)"}));
        EXPECT_FALSE(s.a->isInvoking("Hide"));
        s.w.frame(40);
        EXPECT_TRUE(s.w.take().empty()) << "once";
    }
}

TEST(ScheduledCalls, CancelRules) {
    Live s;
    s.a->invoke("Hide", 0.1f);
    s.a->gameObject().setActive(false);  // not cancelled by deactivation
    s.b->invoke("Hide", 0.1f);
    s.b->setEnabled(false);  // nor by disabling
    s.w.take();
    s.w.frame(10);
    EXPECT_EQ(s.w.take(), (Journal{"Hide(A)", "Hide(B)"}));

    s.b->invoke("Hide", 0.1f);
    s.b->invoke("Hide", 0.2f);
    // This drops both pending calls of that name; the plain cancelInvoke() drops the next one, and
    // destroy() the last. Twenty frames are 0.33 s, past the longest delay of 0.2 s.
    s.b->cancelInvoke("Hide");
    s.b->invoke("Hide", 0.1f);
    s.b->cancelInvoke();
    s.b->invoke("Hide", 0.0f);
    s.w.engine->destroy(*s.b);
    s.w.take();
    s.w.frame(20);
    EXPECT_EQ(s.w.take(), (Journal{"destroy(B)"}));
}

TEST(ScheduledCalls, UnknownOperationOrTypeIsAClearError) {
    Live s;
    try {
        // The name is checked inside invoke, so the error reaches the code that schedules and not
        // a later frame.
        s.a->invoke("Nope", 1.0f);
        FAIL() << "no throw";
    } catch (const engine::Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot schedule \"Nope\" on CoreRecorder: the type has no such operation");
    }
    // Plain is local to this test and not registered, so no operation can be found for it, though
    // Hide exists on the recorder.
    struct Plain : engine::Component {};
    auto& p = static_cast<Plain&>(s.a->gameObject().addComponent(std::make_unique<Plain>()));
    EXPECT_THROW(p.invoke("Hide", 0), engine::Error);

    // Boom is a known operation that throws when it runs. The exception does not leave frame(); it
    // is logged with the component type, object and operation.
    s.a->invoke("Boom", 0.0f);
    s.w.frame();
    ASSERT_EQ(s.w.errors.size(), 1u);
    EXPECT_EQ(s.w.errors[0], "CoreRecorder at A: Boom failed: boom");
}

}  // namespace
