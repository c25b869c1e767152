// docs/engine.md, The frame order, Time and frame deltas, Focus and Errors: one frame, time and
// its scale, the fixed clock, the order of the passes and who gets them, focus, and failures
// thrown by callbacks.
#include <gtest/gtest.h>

#include "support/CoreFixtures.h"

using coretest::CoreRecorder;
using coretest::CoreWorld;
using Journal = std::vector<std::string>;

namespace {

// Steps an engine frame by frame and checks what its callbacks recorded, either in a shared
// journal, in counters or in the list of logged errors. OneObject loads a scene holding one
// recorder, A, runs its first frame and empties the journal, so a test starts with a live object
// and no start-up entries. From there the tests set the time scale, focus, systems or extra
// components, run more frames and compare the order and number of calls.
struct OneObject {
    CoreWorld w;
    CoreRecorder* a = nullptr;
    OneObject() {
        // The builder captures this and fills in a when the scene is built, so a may be used only
        // after the load and the frame that follow.
        w.scenes.scenes[0] = [this](engine::Engine&) { a = &w.object("A"); };
        w.engine->loadScene(0);
        w.frame();
        w.take();
    }
    int fixedStepsIn(int frames, float delta) {
        int n = 0;
        a->onFixed = [&n](CoreRecorder&) { ++n; };
        w.frame(frames, delta);
        // The callback refers to the local n, so it has to be unhooked before this function
        // returns.
        a->onFixed = nullptr;
        return n;
    }
};

TEST(TimeAndFrameDeltas, FixedStepsFollowGameTime) {
    // Sixty frames of 1/60 s make one second, or 50 steps of 0.02 s. A single frame of 1 s is cut
    // to 1/3 s, which holds 16 whole steps. One frame of 0.01 s is too short for a step, and the
    // second completes it.
    struct Case {
        int frames;
        float delta;
        int steps;
    } cases[] = {{50, 0.02f, 50}, {60, 1.0f / 60, 50}, {1, 1.0f, 16},
                 {1, 0.01f, 0},   {2, 0.01f, 1},       {30, 1 / 30.0f, 50}};
    for (auto c : cases) {
        OneObject s;
        // The constructor's frame has already moved game time on. This one brings it to 0.02 s, so
        // no part of a step is left over to blur the counts.
        s.fixedStepsIn(1, 0.02f - static_cast<float>(s.w.engine->time().time));  // to a step boundary
        EXPECT_EQ(s.fixedStepsIn(c.frames, c.delta), c.steps) << c.frames << " x " << c.delta;
    }
}

// The fixed clock keeps step with game time at every frame rate: after frame k at f frames a
// second exactly floor(50 k / f) steps of 0.02 s have run, also on frames that end on a step.
TEST(TimeAndFrameDeltas, FixedStepsKeepStepWithGameTimeAtEveryRate) {
    for (int fps : {30, 50, 60, 64, 100, 120}) {
        CoreWorld w;
        int steps = 0;
        w.scenes.scenes[0] = [&](engine::Engine&) {
            w.object("A").onFixed = [&](CoreRecorder&) { ++steps; };
        };
        w.engine->loadScene(0);
        for (int k = 1; k <= 2 * fps; ++k) {
            w.frame(1, 1.0 / fps);
            // Integer division does the rounding down: at 60 frames a second, frame 7 gives 350 /
            // 60, which is 5 steps.
            ASSERT_EQ(steps, 50 * k / fps) << fps << " fps, frame " << k;
        }
        EXPECT_DOUBLE_EQ(w.engine->time().time, 2.0) << fps << " fps: frames times the frame time";
    }
}

TEST(TimeAndFrameDeltas, TimeScaleCountsFromTheNextFrameAndZeroStopsTheFixedClock) {
    OneObject s;
    // A reference, so the checks below see the values of the latest frame without asking again.
    const engine::Time& t = s.w.engine->time();
    s.w.engine->setTimeScale(0.0f);
    EXPECT_EQ(s.w.engine->timeScale(), 0.0f);
    EXPECT_EQ(t.timeScale, 1.0f) << "not in force before the next frame";
    double before = t.time;
    s.a->recordFrames = true;
    // At scale 1 these ten frames would cover a second and run about 50 steps.
    EXPECT_EQ(s.fixedStepsIn(10, 0.1f), 0);
    EXPECT_EQ(t.time, before);
    EXPECT_EQ(t.deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.1f);
    Journal got = s.w.take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "update(A)"), 10) << "update and late still run";
    EXPECT_EQ(std::count(got.begin(), got.end(), "late(A)"), 10);
    s.w.engine->setTimeScale(2.0f);
    const double realBefore = t.unscaledTime;
    // The 5 s frame is first cut to 1/3 s. Doubling that would give 2/3 s, so the cap is applied
    // again after scaling.
    EXPECT_EQ(s.fixedStepsIn(1, 5.0f), 16) << "a long frame at scale 2 still runs at most 16 steps";
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 1.0f / 3.0f) << "clamped";
    EXPECT_FLOAT_EQ(t.deltaTime, 1.0f / 3.0f) << "game time is held to the same cap";
    EXPECT_DOUBLE_EQ(t.unscaledTime - realBefore, 5.0) << "real seconds since start count the whole frame";
    // One frame from OneObject, ten at scale 0 and one at scale 2: stopped game time does not stop
    // the frame count.
    EXPECT_EQ(t.frameCount, 12);
}

TEST(Focus, IsDeliveredAtTheNextFrameOnlyWhenItChanges) {
    OneObject s;
    s.w.engine->setFocus(false);
    // Setting the focus calls nobody by itself; the frame does.
    EXPECT_TRUE(s.w.take().empty());
    s.w.frame();
    EXPECT_EQ(s.w.take(), (Journal{"focus(false)(A)"}));
    s.w.engine->setFocus(false);
    s.w.frame();
    // Only the state at the start of the frame counts. Focus that comes and goes between two
    // frames ends where it was, so nothing is delivered.
    s.w.engine->setFocus(true);
    s.w.engine->setFocus(false);
    s.w.frame();
    EXPECT_TRUE(s.w.take().empty());
    s.w.engine->setFocus(true);
    s.w.frame();
    EXPECT_EQ(s.w.take(), (Journal{"focus(true)(A)"}));
    EXPECT_TRUE(s.w.engine->hasFocus());
}

TEST(FrameOrder, StepOrderWithSystemsAndTheQueue) {
    OneObject s;
    // The probe writes into the same journal as A, so system hooks and component callbacks end up
    // in one list whose order can be compared.
    struct Probe : engine::EngineSystem {
        std::vector<std::string>* j;
        void afterInputSampled(engine::Engine&) override { j->push_back("input"); }
        void beforeUpdate(engine::Engine& e) override {
            j->push_back("ui");
            // Work posted here runs in the same frame, after this hook and before the update pass,
            // as "queued" shows in the list below.
            e.mainThread().post([this] { j->push_back("queued"); });
        }
        void animate(engine::Engine&) override { j->push_back("animate"); }
        void render(engine::Engine&) override { j->push_back("render"); }
    } probe;
    // The pointer has no default, so it must be set before a frame can call a hook.
    probe.j = &s.w.journal;
    s.w.engine->addSystem(&probe);
    s.a->recordFrames = true;
    s.w.engine->frame(0.02f, true);
    EXPECT_EQ(s.w.take(),
              (Journal{"fixed(A)", "input", "ui", "queued", "update(A)", "animate", "late(A)", "render"}));
    // The engine was given only the address of a local that is destroyed before s, so the probe
    // has to be taken out first.
    s.w.engine->removeSystem(&probe);
}

// Fails in two ways: update goes through a reference that is never set, and lateUpdate throws a
// standard exception.
struct Thrower : engine::Component {
    engine::Ref<engine::GameObject> target;
    int updates = 0;
    void update() override {
        // Counted before the throw, so the test can tell that a failing component is called again
        // in the next frame.
        ++updates;
        target->setActive(false);  // an empty reference
    }
    void lateUpdate() override { throw std::runtime_error("late trouble"); }
};

TEST(Errors, ThrowingCallbacksAreLoggedAndTheFrameGoesOn) {
    OneObject s;
    // Ui is a child of A, which is why the messages name the object as A/Ui.
    engine::GameObject& ui = s.w.engine->createObject("Ui", s.w.engine->find("A"));
    auto& t = static_cast<Thrower&>(ui.addComponent(std::make_unique<Thrower>()));
    s.a->recordFrames = true;
    s.w.take();
    s.w.frame(2);
    EXPECT_EQ(t.updates, 2);
    Journal got = s.w.take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "late(A)"), 2);
    // Two frames with two failing callbacks each, logged in the order they ran.
    ASSERT_EQ(s.w.errors.size(), 4u);
    EXPECT_EQ(
        s.w.errors[0],
        "Thrower at A/Ui: update failed: empty reference to a GameObject (the scene did not set it, or it "
        "was destroyed)");
    EXPECT_EQ(s.w.errors[1], "Thrower at A/Ui: lateUpdate failed: late trouble");

    struct AwakeThrower : engine::Component {
        std::vector<int> smokeType = {1, 2, 3, 4};
        void awake() override { engine::at(smokeType, 5, "smokeType"); }
    };
    s.w.errors.clear();
    ui.addComponent(std::make_unique<AwakeThrower>());
    // No frame has run since the component was added, so awake is called, and its failure logged,
    // within addComponent.
    ASSERT_EQ(s.w.errors.size(), 1u);
    EXPECT_NE(s.w.errors[0].find("AwakeThrower at A/Ui: awake failed: smokeType[5] is out of range (size 4)"),
              std::string::npos)
        << s.w.errors[0];
}

// Per-frame callbacks only for the types that have them. Each notes its callbacks in one list.
struct Noted : engine::Component {
    // Null until the test sets it just after adding the component. Only the per-frame callbacks
    // call note, so nothing may run a frame before that.
    std::vector<std::string>* journal = nullptr;
    void note(const char* what) { journal->push_back(std::string(what) + "(" + gameObject().name() + ")"); }
};
struct LateOnly : Noted {
    void lateUpdate() override { note("late"); }
};
struct FixedAndLate : LateOnly {  // the late callback comes from its base
    void fixedUpdate() override { note("fixed"); }
};
struct UpdateOnly : Noted {
    void update() override { note("update"); }
};
class Hidden : public Noted {  // a private override is still found
    void update() override { note("update"); }
};
// Checked while compiling: a type that overrides none of the per-frame callbacks has no flags, and
// an inherited override counts as the type's own.
static_assert(engine::perFrameCallbacksOf<Noted>() == 0);
static_assert(engine::perFrameCallbacksOf<LateOnly>() == engine::perFrame::kLate);
static_assert(engine::perFrameCallbacksOf<FixedAndLate>() ==
              (engine::perFrame::kFixed | engine::perFrame::kLate));
// Asks only that the update flag is there, whatever other flags the private override brings with
// it.
static_assert((engine::perFrameCallbacksOf<Hidden>() & engine::perFrame::kUpdate) != 0);

TEST(FrameOrder, PassesCallOnlyTheCallbacksATypeHasInTheOrderTheyBecameLive) {
    CoreWorld w;
    w.registry.add<LateOnly>("LateOnly");
    w.registry.add<FixedAndLate>("FixedAndLate");
    engine::GameObject* revived = nullptr;
    w.scenes.scenes[0] = [&](engine::Engine& e) {
        w.object("A").recordFrames = true;
        // The cast is unchecked, so each component passed in must derive from Noted.
        auto add = [&](const char* name, std::unique_ptr<engine::Component> c) {
            auto& n = static_cast<Noted&>(e.createObject(name).addComponent(std::move(c)));
            n.journal = &w.journal;
        };
        add("B", w.registry.create("LateOnly"));   // made by name: the registered type's callbacks
        add("C", std::make_unique<UpdateOnly>());  // unregistered: every callback is called
        add("D", w.registry.create("FixedAndLate"));
        e.createObject("E").addComponent<UpdateOnly>().journal = &w.journal;  // unregistered, by type
        revived = e.find("B");
    };
    w.engine->loadScene(0);
    w.frame();
    w.take();
    w.frame(1, 0.02);
    // Within a pass the objects come in the order they were created, and the passes themselves run
    // fixed, update, late.
    EXPECT_EQ(w.take(), (Journal{"fixed(A)", "fixed(D)", "update(A)", "update(C)", "update(E)", "late(A)",
                                 "late(B)", "late(D)"}));
    revived->setActive(false);  // back at the end of the late pass
    revived->setActive(true);
    w.frame(1, 0.02);
    // Only B has moved, from before D to after it, so the order follows when a component last
    // became live and not when it was created.
    EXPECT_EQ(w.take(), (Journal{"fixed(A)", "fixed(D)", "update(A)", "update(C)", "update(E)", "late(A)",
                                 "late(D)", "late(B)"}));
}

}  // namespace
