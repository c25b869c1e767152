// docs/engine.md, Scene loads and survivors: loads, survivors, failed builds and copies; and a
// worked frame of The frame order.
#include <gtest/gtest.h>

#include "support/CoreFixtures.h"

using coretest::CoreRecorder;
using coretest::CoreWorld;
using Journal = std::vector<std::string>;

namespace {

engine::Routine aWaitB(CoreRecorder& r) {
    r.say("a");
    co_await engine::WaitSeconds{0.5f};
    r.say("b");
}

struct TwoScenes {
    CoreWorld w;
    TwoScenes() {
        w.scenes.scenes[0] = [this](engine::Engine&) {
            w.object("Keep");
            w.object("Old");
        };
        w.scenes.scenes[1] = [this](engine::Engine&) { w.object("New"); };
        w.engine->loadScene(0);
        w.frame();
        w.take();
    }
};

TEST(SceneLoadsAndSurvivors, LoadIsARequestTheNextFrameSwitchesAndSurvivorsGoOn) {
    TwoScenes s;
    engine::GameObject* keep = s.w.engine->find("Keep");
    s.w.engine->dontDestroyOnLoad(*keep);
    auto* k = keep->getComponent<CoreRecorder>();
    k->startRoutine(aWaitB(*k));
    k->invoke("Hide", 0.3f);
    s.w.engine->loadScene(1);
    EXPECT_EQ(s.w.engine->sceneIndex(), 0);
    EXPECT_NE(s.w.engine->find("Old"), nullptr) << "nothing changes inside the request";
    s.w.take();
    // This one frame does the whole switch: the old scene goes, the new one is enabled and
    // started. Keep has no entry at all, as it is neither disabled nor created again.
    s.w.frame();
    EXPECT_EQ(s.w.take(),
              (Journal{"disable(Old)", "destroy(Old)", "create(New)", "enable(New)", "start(New)"}));
    EXPECT_EQ(s.w.engine->sceneIndex(), 1);
    EXPECT_EQ(s.w.engine->find("Old"), nullptr);
    ASSERT_EQ(s.w.engine->roots().size(), 2u);
    // With the switch frame 41 frames pass, about 0.68 s: enough for Hide at 0.3 s and b at 0.5 s,
    // in that order.
    s.w.frame(40);
    EXPECT_EQ(s.w.take(), (Journal{"Hide(Keep)", "b"})) << "the survivor's routine and call go on";
}

TEST(SceneLoadsAndSurvivors, LastRequestWinsAndReloadMakesNewInstances) {
    TwoScenes s;
    engine::Ref<engine::GameObject> oldRef(s.w.engine->find("Old"));
    s.w.engine->loadScene(1);
    // This replaces the request for scene 1, so New never appears. Scene 0 is already the current
    // one and is still torn down and built anew.
    s.w.engine->loadScene(0);
    s.w.frame();
    // The old objects are all disabled before the first of them is destroyed, and the new ones get
    // their callbacks after that.
    EXPECT_EQ(s.w.take(),
              (Journal{"disable(Keep)", "disable(Old)", "destroy(Keep)", "destroy(Old)", "create(Keep)",
                       "enable(Keep)", "create(Old)", "enable(Old)", "start(Keep)", "start(Old)"}));
    EXPECT_FALSE(oldRef);
    EXPECT_NE(s.w.engine->find("Old"), nullptr);
}

TEST(SceneLoadsAndSurvivors, BadRequestsAreLoggedAndChangeNothing) {
    TwoScenes s;
    s.w.engine->loadScene(3);
    ASSERT_EQ(s.w.errors.size(), 1u);
    EXPECT_EQ(s.w.errors[0],
              "cannot load scene 3: there is no scene file with that index; staying in scene 0");
    s.w.frame();
    EXPECT_TRUE(s.w.take().empty());

    // A child cannot be marked to survive loads: the call below logs a warning and leaves it as it
    // was.
    engine::GameObject& child = s.w.engine->createObject("Child", s.w.engine->find("Old"));
    s.w.engine->dontDestroyOnLoad(child);
    ASSERT_EQ(s.w.warnings.size(), 1u);
    EXPECT_FALSE(s.w.engine->survivesLoads(child));
}

TEST(SceneLoadsAndSurvivors, AFailedBuildLeavesNothingAndStaysInTheOldScene) {
    TwoScenes s;
    // The builder throws when Half already exists, so the half-built scene has to be removed
    // again. The old scene sees no disable, which works because the build comes before the
    // teardown.
    s.w.scenes.scenes[2] = [&s](engine::Engine&) {
        s.w.object("Half");
        throw engine::Error("2-broken.json:4: bad field");
    };
    s.w.engine->loadScene(2);
    s.w.frame();
    EXPECT_TRUE(s.w.take().empty()) << "no callback on either scene";
    EXPECT_EQ(s.w.engine->sceneIndex(), 0);
    EXPECT_EQ(s.w.engine->find("Half"), nullptr);
    EXPECT_NE(s.w.engine->find("Old"), nullptr);
    ASSERT_EQ(s.w.errors.size(), 1u);
    EXPECT_EQ(s.w.errors[0], "cannot load scene 2: 2-broken.json:4: bad field; staying in scene 0");

    // checkScene passes the builder's exception on to its caller, where a load logs it. For a good
    // scene it leaves no objects behind, as the two roots below show.
    EXPECT_THROW(s.w.engine->checkScene(2), engine::Error);
    s.w.engine->checkScene(1);
    EXPECT_TRUE(s.w.take().empty());
    EXPECT_EQ(s.w.engine->roots().size(), 2u);
}

TEST(SceneLoadsAndSurvivors, BuildingRunsNoCallbacksAndPathsResolveIntoTheNewScene) {
    TwoScenes s;
    engine::GameObject* seen = nullptr;
    s.w.scenes.scenes[1] = [&](engine::Engine& e) {
        EXPECT_TRUE(e.isBuildingScene());
        auto& r = s.w.object("Old");  // same name as in the scene being left
        // Switching the object off and on during the build gives no entries; the journal below has
        // a single enable(Old), from after the build.
        r.gameObject().setActive(false);
        r.gameObject().setActive(true);
        // Two objects named Old exist at this point, as the scene being left is torn down after
        // the build. find() has to pick the new one, or a path would lead to an object about to be
        // deleted.
        seen = e.find("Old");
        EXPECT_EQ(seen, &r.gameObject());
    };
    s.w.engine->loadScene(1);
    s.w.frame();
    EXPECT_FALSE(s.w.engine->isBuildingScene());
    EXPECT_EQ(s.w.take(), (Journal{"disable(Keep)", "disable(Old)", "destroy(Keep)", "destroy(Old)",
                                   "create(Old)", "enable(Old)", "start(Old)"}));
    EXPECT_EQ(s.w.engine->find("Old"), seen);
}

TEST(SceneLoadsAndSurvivors, DestroyingDuringALoadIsSafe) {
    TwoScenes s;
    auto* keep = s.w.engine->find("Keep")->getComponent<CoreRecorder>();
    // Old is up for destruction three ways: by the call below, by this hook when the switch
    // disables Keep, and by the switch itself. It must still get one destroy callback.
    keep->onDisableHook = [&s](CoreRecorder&) {
        if (auto* o = s.w.engine->find("Old")) s.w.engine->destroy(*o);
    };
    s.w.engine->destroy(*s.w.engine->find("Old"));
    s.w.engine->loadScene(1);
    s.w.frame();
    Journal got = s.w.take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "destroy(Old)"), 1);
    EXPECT_EQ(s.w.engine->roots().size(), 1u);
}

TEST(SceneLoadsAndSurvivors, CopyRemapsReferencesInsideTheSubtreeAndGetsItsOwnLifecycle) {
    TwoScenes s;
    engine::GameObject* old = s.w.engine->find("Old");
    auto& inner = s.w.object("Inner", old);
    auto* outer = old->getComponent<CoreRecorder>();
    // These are references to an object and a component inside the subtree, then to an object
    // outside it. The copy must point the first two at its own parts, or it would act on the
    // original's child.
    outer->target = &inner.gameObject();
    outer->peer = &inner;
    inner.target = s.w.engine->find("Keep");  // outside: stays
    inner.label = "in";
    inner.gameObject().setLocalPosition({1, 2, 3});
    s.w.take();
    engine::GameObject& copy = s.w.engine->instantiate(*old);
    EXPECT_EQ(s.w.take(), (Journal{"create(Old)", "enable(Old)", "create(in)", "enable(in)"}));
    auto* outerCopy = copy.getComponent<CoreRecorder>();
    auto* innerCopy = copy.child(0).getComponent<CoreRecorder>();
    EXPECT_NE(outerCopy, outer);
    EXPECT_EQ(outerCopy->target.get(), &copy.child(0));
    EXPECT_EQ(outerCopy->peer.get(), innerCopy);
    EXPECT_EQ(innerCopy->target.get(), s.w.engine->find("Keep"));
    EXPECT_EQ(copy.child(0).localPosition(), (engine::Vec3{1, 2, 3}));
    s.w.frame();
    // Inner was added after the last frame, so its own start is still due here, ahead of the
    // copies'.
    EXPECT_EQ(s.w.take(), (Journal{"start(in)", "start(Old)", "start(in)"}))
        << "the original inner, then the copies";

    // The constructor needs an argument and the type is not registered, so the engine has no way
    // to make another one. instantiate() logs this and does not throw.
    struct Unmakeable : engine::Component {
        explicit Unmakeable(int) {}
    };
    old->addComponent(std::make_unique<Unmakeable>(1));
    s.w.engine->instantiate(*old);
    ASSERT_EQ(s.w.errors.size(), 1u);
    EXPECT_NE(s.w.errors[0].find("cannot copy"), std::string::npos) << s.w.errors[0];
    EXPECT_NE(s.w.errors[0].find("Unmakeable"), std::string::npos) << s.w.errors[0];
}

// w must be set before build() is called, as the objects are made through it. fail makes build()
// throw after its objects exist, to show that they are removed again.
class CoreTemplate : public engine::ObjectTemplate {
public:
    CoreWorld* w = nullptr;
    std::string name_ = "Bit";
    bool fail = false;
    const std::string& name() const override { return name_; }
    engine::GameObject& build(engine::Engine& e, engine::GameObject* parent) const override {
        EXPECT_TRUE(e.isBuildingScene());
        auto& r = w->object("Bit", parent);
        w->object("Sub", &r.gameObject(), false);
        if (fail) throw engine::Error("template broke");
        return r.gameObject();
    }
};

TEST(SceneLoadsAndSurvivors, TemplateCopiesActivateAfterTheBuildAndFailuresLeaveNothing) {
    TwoScenes s;
    CoreTemplate t;
    t.w = &s.w;
    engine::GameObject& bit = s.w.engine->instantiate(t, s.w.engine->find("Old"));
    EXPECT_EQ(s.w.take(), (Journal{"create(Bit)", "enable(Bit)"}));
    EXPECT_EQ(bit.path(), "Old/Bit");
    t.fail = true;
    // A failed load is logged, but here the exception goes to the caller. This copy would have
    // been a root, so two roots mean that nothing was left.
    EXPECT_THROW(s.w.engine->instantiate(t), engine::Error);
    EXPECT_EQ(s.w.engine->roots().size(), 2u);
    EXPECT_TRUE(s.w.take().empty());
}

// The worked frame: a click requests scene 0, activates Panel, starts R, schedules Hide and
// destroys X; then the next frame switches scenes.
TEST(FrameOrder, WorkedFrame) {
    CoreWorld w;
    CoreRecorder* home = nullptr;
    w.scenes.scenes[0] = [&](engine::Engine&) {
        home = &w.object("Home");
        w.object("Panel", nullptr, false);
        w.object("X");
    };
    w.engine->loadScene(0);
    w.frame(600);  // game time 10.000
    w.take();
    engine::GameObject* x = w.engine->find("X");
    engine::Ref<engine::GameObject> xRef(x);
    home->onUpdate = [&](CoreRecorder& self) {
        self.onUpdate = nullptr;
        // The request is made first, yet everything after it still works on the old scene, because
        // the switch waits for the next frame.
        w.engine->loadScene(0);
        w.engine->find("Panel")->setActive(true);
        self.startRoutine(aWaitB(self));
        self.invoke("Hide", 0.0f);
        w.engine->destroy(*x);
        self.say(xRef ? "X alive" : "X gone");
        self.say(w.engine->sceneIndex() == 0 && w.engine->find("Panel") ? "old scene" : "switched");
    };
    w.frame();
    // startRoutine logs a at once, and destroy() disables X at once. Panel's start waits until the
    // update pass is over, and X is deleted after that.
    EXPECT_EQ(w.take(), (Journal{"create(Panel)", "enable(Panel)", "a", "disable(X)", "X alive", "old scene",
                                 "start(Panel)", "destroy(X)"}));
    EXPECT_FALSE(xRef);
    w.frame();
    // The switch comes before routines and scheduled calls get their turn, so Hide, due in this
    // very frame, goes with the old Home. The old Panel gets disable and destroy because it was
    // activated; the new one is inactive again and gets nothing.
    Journal expected = {"disable(Home)", "disable(Panel)", "destroy(Home)", "destroy(Panel)", "create(Home)",
                        "enable(Home)",  "create(X)",      "enable(X)",     "start(Home)",    "start(X)"};
    EXPECT_EQ(w.take(), expected);
    // This is one second, twice the 0.5 s that the old Home's routine was waiting for.
    w.frame(60);
    EXPECT_TRUE(w.take().empty()) << "R never logs b and Hide never fires";
}

}  // namespace
