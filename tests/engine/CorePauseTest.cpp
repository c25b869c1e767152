// The game paused behind something that covers it (a full-screen ad): only the focus callbacks
// run, routines and scheduled calls wait, game time stands still, and the main-thread queue and
// the frames go on; letting go resumes everything where it was.
#include <gtest/gtest.h>

#include "engine/core/Pause.h"
#include "support/CoreFixtures.h"

using coretest::CoreRecorder;
using coretest::CoreWorld;
using Journal = std::vector<std::string>;

namespace {

engine::Routine waitThenSay(CoreRecorder& r, float seconds) {
    co_await engine::WaitSeconds{seconds};
    r.say("waited");
}

TEST(CorePause, OnlyFocusAndTheQueueRunWhilePausedAndEverythingResumesWhereItWas) {
    CoreWorld w;
    CoreRecorder* a = nullptr;
    w.scenes.scenes[0] = [&](engine::Engine&) { a = &w.object("A"); };
    w.scenes.scenes[1] = [&](engine::Engine&) { w.object("B"); };
    w.engine->loadScene(0);
    w.frame();
    a->startRoutine(waitThenSay(*a, 0.1f));  // 6 frames of game time
    w.frame(3);
    const double timeBefore = w.engine->time().time;
    w.take();

    engine::Pause& pause = engine::Pause::of(*w.engine);
    std::vector<std::string> told;
    pause.listen([&](bool on, const std::string& why) { told.push_back((on ? "on " : "off ") + why); });
    int ad = 0, other = 0;
    pause.hold(&ad, "full-screen ad");
    pause.hold(&other, "ad page");  // a second holder: one pause
    a->recordFrames = true;
    w.engine->setFocus(false);
    w.engine->loadScene(1);  // asked for while paused: waits for the game
    bool answered = false;
    w.engine->mainThread().post([&] { answered = true; });
    w.frame(60);
    EXPECT_TRUE(answered);
    EXPECT_EQ(w.take(), (Journal{"focus(false)(A)"}));
    EXPECT_EQ(w.engine->time().time, timeBefore);
    EXPECT_EQ(w.engine->sceneIndex(), 0);
    EXPECT_EQ(w.engine->time().frameCount, 64);  // the frames go on

    pause.release(&ad);
    w.frame();
    EXPECT_TRUE(w.take().empty()) << "still held by the other";
    w.engine->setFocus(true);
    pause.release(&other);
    EXPECT_EQ(told, (std::vector<std::string>{"on full-screen ad", "off ad page"}));
    w.frame();  // the switch that waited, then the frame as usual
    EXPECT_EQ(w.engine->sceneIndex(), 1);
}

TEST(CorePause, ARoutineWaitsOnlyTheGameTimeThatRan) {
    CoreWorld w;
    CoreRecorder* a = nullptr;
    w.scenes.scenes[0] = [&](engine::Engine&) { a = &w.object("A"); };
    w.engine->loadScene(0);
    w.frame();
    a->startRoutine(waitThenSay(*a, 0.1f));
    w.frame(3);
    int holder = 0;
    engine::Pause::of(*w.engine).hold(&holder, "full-screen ad");
    w.frame(30);
    engine::Pause::of(*w.engine).release(&holder);
    w.take();
    int frames = 0;
    while (w.journal.empty() && frames < 20) {
        w.frame();
        ++frames;
    }
    EXPECT_EQ(w.take(), (Journal{"waited"}));
    EXPECT_EQ(frames, 3);  // the 3 frames it still had to wait
}

}  // namespace
