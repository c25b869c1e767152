// docs/engine.md, Errors, the programmer-error tier: a mistake in the code that uses the engine
// (an object handed to an engine it does not belong to, a routine handle stopped on the wrong
// component) fails the check, and the engine then leaves things as they were. Without a handler
// a failed check is one line on standard error and the program goes on.
#include <gtest/gtest.h>

#include "support/CoreFixtures.h"

using coretest::CaughtChecks;
using coretest::CoreRecorder;
using coretest::CoreWorld;

namespace {

// Misuses the engine on purpose and checks both what the failed check says and what state is left
// behind. Each table row holds a misuse, a test of the state afterwards and the expected message,
// and gets a fresh pair of engines so that no row can disturb the next. CaughtChecks collects the
// messages while the misuse runs; the last test empties the handler and reads standard error
// instead. The coroutine gives the routine row something that is still waiting when the stop is
// tried.
engine::Routine sayLater(CoreRecorder& r) {
    co_await engine::WaitSeconds{0.1f};
    r.say("later");
}

// The scene builders fill in the two pointers, so a and foreign are usable only once the
// constructor's loop has loaded both scenes. The builders capture this, so the struct has to stay
// where it was built.
struct TwoEngines {
    CoreWorld w, other;
    engine::GameObject* a = nullptr;
    engine::GameObject* foreign = nullptr;
    TwoEngines() {
        w.scenes.scenes[0] = [this](engine::Engine&) {
            a = &w.object("A").gameObject();
            w.object("B");
        };
        other.scenes.scenes[0] = [this](engine::Engine&) { foreign = &other.object("Foreign").gameObject(); };
        for (CoreWorld* x : {&w, &other}) {
            x->engine->loadScene(0);
            x->frame();
            // The result is dropped on purpose: the routine row later expects exactly one entry,
            // so nothing recorded during start-up may remain.
            x->take();
        }
    }
};

TEST(Errors, MisuseByTheCodeFailsTheCheckAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(TwoEngines&)> misuse;
        std::function<void(TwoEngines&)> expectUnchanged;
        const char* message;
    } cases[] = {
        {"destroy another engine's object", [](TwoEngines& t) { t.w.engine->destroy(*t.foreign); },
         [](TwoEngines& t) { EXPECT_NE(t.other.engine->find("Foreign"), nullptr); },
         "destroy(Foreign): the object belongs to another engine"},
        {"parent under another engine's object", [](TwoEngines& t) { t.a->setParent(t.foreign); },
         [](TwoEngines& t) {
             EXPECT_TRUE(t.a->isRoot());
             EXPECT_EQ(t.foreign->childCount(), 0);
         },
         "setParent: Foreign belongs to another engine than A"},
        {"create under another engine's object",
         [](TwoEngines& t) { t.w.engine->createObject("New", t.foreign); },
         [](TwoEngines& t) {
             EXPECT_NE(t.w.engine->find("New"), nullptr) << "made a root of its own engine";
             EXPECT_EQ(t.foreign->childCount(), 0);
         },
         "createObject(\"New\"): the parent Foreign belongs to another engine"},
        {"stop a routine through another component",
         [](TwoEngines& t) {
             CoreRecorder& a = *t.a->getComponent<CoreRecorder>();
             CoreRecorder& b = *t.w.engine->find("B")->getComponent<CoreRecorder>();
             // A starts the routine and B is asked to stop it. The word "later" can turn up
             // afterwards only if the routine outlived the refused stop.
             b.stopRoutine(a.startRoutine(sayLater(a)));
         },
         [](TwoEngines& t) {
             t.w.frame(10);
             EXPECT_EQ(t.w.take(), (std::vector<std::string>{"later"}));
         },
         "stopRoutine on CoreRecorder at B: the handle is of a routine of CoreRecorder at A"},
    };
    for (const Case& c : cases) {
        TwoEngines t;
        {
            // The inner scope ends the catching before the state is examined, so caught holds the
            // messages of the misuse alone.
            CaughtChecks caught;
            c.misuse(t);
            // Exactly one message is required, and the assertion guards the read of messages[0]
            // below.
            ASSERT_EQ(caught.messages.size(), 1u) << c.what;
            EXPECT_NE(caught.messages[0].find(c.message), std::string::npos)
                << c.what << ": " << caught.messages[0];
        }
        c.expectUnchanged(t);
    }
}

TEST(Errors, WithoutAHandlerAFailedCheckIsOneLineOnStandardErrorAndTheCallerGoesOn) {
    engine::CheckHandler testHandler = engine::setCheckHandler({});
    testing::internal::CaptureStderr();
    bool held = SMOULDER_CHECK(1 + 1 == 3, std::string("arithmetic is off; fix the sum"));
    std::string err = testing::internal::GetCapturedStderr();
    // The handler is put back before the expectations, so a failing one cannot leave later tests
    // without it.
    engine::setCheckHandler(std::move(testHandler));
    EXPECT_FALSE(held);
    EXPECT_NE(err.find("ProgrammerErrorsTest.cpp:"), std::string::npos) << err;
    EXPECT_NE(err.find(": programmer error: arithmetic is off; fix the sum (check: 1 + 1 == 3)\n"),
              std::string::npos)
        << err;
}

}  // namespace
