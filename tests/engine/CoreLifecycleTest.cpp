// docs/engine.md, Lifecycle callbacks and Activation inside callbacks: create/enable/start order
// at scene load and at run time, reactivation; The frame order: who gets a pass; Scene loads and
// survivors: destruction.
#include <gtest/gtest.h>

#include "support/CoreFixtures.h"

using coretest::CoreRecorder;
using coretest::CoreWorld;
using Journal = std::vector<std::string>;

namespace {

// Scene 0: A (enabled), B (disabled: still created), C inactive with child D, E with child F.
void sceneZero(CoreWorld& w) {
    // This stores the builder under index 0. It runs when a frame carries out loadScene(0), and
    // again for a reload. The third argument of object() is the active state, the fourth the
    // component's enabled state.
    w.scenes.scenes[0] = [&w](engine::Engine&) {
        w.object("A");
        w.object("B", nullptr, true, false);
        auto& c = w.object("C", nullptr, false);
        w.object("D", &c.gameObject());
        auto& e = w.object("E");
        w.object("F", &e.gameObject());
    };
}

TEST(LifecycleCallbacks, SceneLoadCreatesAndEnablesInFileOrderThenStartsThenFocus) {
    CoreWorld w;
    sceneZero(w);
    w.engine->loadScene(0);
    EXPECT_TRUE(w.take().empty()) << "a load request changes nothing inside the call";
    w.engine->frame(1.0f / 60, false);
    // Create and enable are paired per component, so A is enabled before B is created. B gets a
    // create without an enable, and C and D are missing because C is inactive. Starts wait until
    // the last enable has run, and focus comes after them, skipping B.
    Journal expected = {"create(A)",      "enable(A)",      "create(B)",     "create(E)", "enable(E)",
                        "create(F)",      "enable(F)",      "start(A)",      "start(E)",  "start(F)",
                        "focus(true)(A)", "focus(true)(E)", "focus(true)(F)"};
    EXPECT_EQ(w.take(), expected);
    w.frame(3);
    EXPECT_TRUE(w.take().empty()) << "no second start, no second focus";
    EXPECT_EQ(w.engine->sceneIndex(), 0);
}

TEST(ActivationInsideCallbacks, RunsCreateAndEnableBeforeReturning) {
    CoreWorld w;
    sceneZero(w);
    w.engine->loadScene(0);
    w.frame();
    w.take();
    auto* a = w.engine->find("A")->getComponent<CoreRecorder>();
    a->recordFrames = true;
    engine::GameObject* c = w.engine->find("C");
    a->onUpdate = [&](CoreRecorder& self) {
        self.onUpdate = nullptr;
        c->setActive(true);
        self.say("after setActive");
    };
    w.frame();
    // C and D go through create and enable inside setActive, before A says its line. Their starts
    // come between the update pass and the late pass of the same frame. recordFrames is set on A
    // alone, so C and D show no frame callbacks.
    Journal expected = {"fixed(A)",  "update(A)",       "create(C)", "enable(C)", "create(D)",
                        "enable(D)", "after setActive", "start(C)",  "start(D)",  "late(A)"};
    EXPECT_EQ(w.take(), expected);

    // Reactivation only enables again; deactivation disables inside the call.
    a->recordFrames = false;
    c->setActive(false);
    EXPECT_EQ(w.take(), (Journal{"disable(C)", "disable(D)"}));
    c->setActive(true);
    EXPECT_EQ(w.take(), (Journal{"enable(C)", "enable(D)"}));
    w.frame();
    EXPECT_TRUE(w.take().empty());
}

TEST(LifecycleCallbacks, DisabledComponentStartsWhenFirstEnabledAndNeverEnabledNeverStarts) {
    CoreWorld w;
    sceneZero(w);
    w.engine->loadScene(0);
    w.frame();
    w.take();
    auto* b = w.engine->find("B")->getComponent<CoreRecorder>();
    b->recordFrames = true;
    w.frame();
    EXPECT_TRUE(w.take().empty());
    b->setEnabled(true);
    EXPECT_EQ(w.take(), (Journal{"enable(B)"}));
    w.frame();
    // B was enabled between frames, so its start runs before the fixed pass and B then takes part
    // in all three passes.
    EXPECT_EQ(w.take(), (Journal{"start(B)", "fixed(B)", "update(B)", "late(B)"}));
    b->setEnabled(false);
    b->setEnabled(true);
    EXPECT_EQ(w.take(), (Journal{"disable(B)", "enable(B)"}));
}

TEST(FrameOrder, LiveDuringAPassGetsThatPassFromTheNextFrame) {
    CoreWorld w;
    sceneZero(w);
    w.engine->loadScene(0);
    w.frame();
    auto* a = w.engine->find("A")->getComponent<CoreRecorder>();
    auto* b = w.engine->find("B")->getComponent<CoreRecorder>();
    b->recordFrames = true;
    // B has to be started and then disabled before the real check, or a start(B) would mix into
    // the journals below. The take() after the disabling drops that entry too.
    b->setEnabled(true);
    w.frame();  // b starts
    b->setEnabled(false);
    w.take();
    // Re-enabled (already started) during the update pass: no update this frame, but late.
    a->onUpdate = [&](CoreRecorder& self) {
        self.onUpdate = nullptr;
        b->setEnabled(true);
    };
    // A's hook enables B while the update pass is already running, so B misses update but is in
    // time for late. A records nothing itself, as its recordFrames is off.
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"enable(B)", "late(B)"}));
    w.frame(1, 0.02f);
    EXPECT_EQ(w.take(), (Journal{"fixed(B)", "update(B)", "late(B)"}));

    // The fixed steps of one frame are one pass: re-enabled in the first, none of the second.
    a->onFixed = [&](CoreRecorder& self) {
        self.onFixed = nullptr;
        b->setEnabled(false);
        b->setEnabled(true);
    };
    // A comes before B in the pass, so B is switched off and on before its own first fixed call
    // and misses both steps. Update and late are passes of their own that begin later and include
    // it.
    w.frame(1, 0.04f);
    EXPECT_EQ(w.take(), (Journal{"disable(B)", "enable(B)", "update(B)", "late(B)"}));
}

// docs/engine.md, Activation inside callbacks: a reactivation runs enable again, and creates
// only what never had its create.
TEST(ActivationInsideCallbacks, ACreateThatDeactivatesItsObjectLeavesTheRestUntouched) {
    CoreWorld w;
    CoreRecorder* first = nullptr;
    w.scenes.scenes[0] = [&](engine::Engine&) {
        first = &w.object("A");
        w.object("Child", &first->gameObject());
        auto second = std::make_unique<CoreRecorder>();
        second->journal = &w.journal;
        second->label = "Second";
        first->gameObject().addComponent(std::move(second));
        // The build runs no callbacks, so this hook is in place before A's create. It makes A
        // inactive in the middle of its own activation, with enable(A), Second and Child still to
        // come.
        first->onAwake = [](CoreRecorder& self) {
            self.onAwake = nullptr;
            self.gameObject().setActive(false);
        };
    };
    w.engine->loadScene(0);
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"create(A)"})) << "no callback while the object is inactive";
    first->gameObject().setActive(true);
    // A already had its create and gets enable alone; Second and Child get both. An object's own
    // components come before its children, even though Child was made before Second was added.
    EXPECT_EQ(w.take(),
              (Journal{"enable(A)", "create(Second)", "enable(Second)", "create(Child)", "enable(Child)"}));
}

TEST(ActivationInsideCallbacks, RuntimeAddComponentAndCreateObject) {
    CoreWorld w;
    // An empty scene is loaded first so that the objects below are made at run time and not during
    // a build, where no callback would run.
    w.scenes.scenes[0] = [](engine::Engine&) {};
    w.engine->loadScene(0);
    w.frame();
    auto& r = w.object("Live");
    EXPECT_EQ(w.take(), (Journal{"create(Live)", "enable(Live)"}));
    w.object("Off", nullptr, false);
    EXPECT_TRUE(w.take().empty()) << "an inactive object's components get nothing";
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"start(Live)"}));
    EXPECT_TRUE(r.isLive());
}

TEST(SceneLoadsAndSurvivors, DestroyDisablesInsideTheCallAndDeletesAtTheDestructionStep) {
    CoreWorld w;
    sceneZero(w);
    w.engine->loadScene(0);
    w.frame();
    w.take();
    engine::GameObject* e = w.engine->find("E");
    // The Ref watches the object without keeping it alive: it still tests true after destroy() and
    // turns false once the object is deleted.
    engine::Ref<engine::GameObject> ref(e);
    engine::Ref<CoreRecorder> child(w.engine->find("E/F")->getComponent<CoreRecorder>());
    auto* a = w.engine->find("A")->getComponent<CoreRecorder>();
    a->onUpdate = [&](CoreRecorder& self) {
        self.onUpdate = nullptr;
        w.engine->destroy(*e);
        self.say(ref ? "still alive" : "gone");
    };
    child->recordFrames = true;
    w.frame();
    // F ran its fixed step before A's update destroyed E. Its update and late are missing because
    // destroy() disabled it at once; the destroy callbacks follow later, parent first.
    EXPECT_EQ(w.take(),
              (Journal{"fixed(F)", "disable(E)", "disable(F)", "still alive", "destroy(E)", "destroy(F)"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child);
    EXPECT_EQ(w.engine->find("E"), nullptr);

    // A component on an object that never became active gets no destroy.
    engine::GameObject* c = w.engine->find("C");
    w.engine->destroy(*c);
    w.frame();
    EXPECT_TRUE(w.take().empty());
}

TEST(SceneLoadsAndSurvivors, DestroyingAComponentStopsItsCallbacks) {
    CoreWorld w;
    sceneZero(w);
    w.engine->loadScene(0);
    w.frame();
    auto* a = w.engine->find("A")->getComponent<CoreRecorder>();
    a->recordFrames = true;
    w.take();
    w.engine->destroy(*a);
    EXPECT_EQ(w.take(), (Journal{"disable(A)"}));
    EXPECT_NE(w.engine->find("A")->getComponent<CoreRecorder>(), nullptr)
        << "alive until the destruction step";
    // recordFrames is still on, so the lone destroy(A) shows that no fixed, update or late reached
    // the component in between.
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"destroy(A)"}));
    EXPECT_EQ(w.engine->find("A")->getComponent<CoreRecorder>(), nullptr);
    EXPECT_EQ(w.engine->find("A")->components().size(), 0u);
}

}  // namespace
