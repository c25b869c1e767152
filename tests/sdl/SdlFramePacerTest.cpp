// The frame pacer on a simulated clock: a loop whose presents return at once still runs at the
// target rate, a slow frame is not followed by a burst, and a real wait leaves nothing to sleep.
#include <gtest/gtest.h>

#include "engine/sdl/FramePacer.h"

namespace {

using engine::sdl::FramePacer;
using Clock = FramePacer::Clock;
using namespace std::chrono_literals;

struct SimulatedClock {
    Clock::time_point now{};
    int sleeps = 0;
    FramePacer pacer(int fps) {
        return FramePacer(
            fps, [this] { return now; },
            [this](Clock::time_point until) {
                ++sleeps;
                now = std::max(now, until);
            });
    }
};

TEST(FramePacer, HoldsTheTargetRateWhenPresentingCostsNothing) {
    SimulatedClock c;
    FramePacer pacer = c.pacer(60);
    const Clock::time_point start = c.now;
    for (int i = 0; i < 600; ++i) pacer.wait();  // 600 frames that take no time at all
    EXPECT_NEAR(std::chrono::duration<double>(c.now - start).count(), 10.0, 1e-3);
}

TEST(FramePacer, AStallStartsAfreshInsteadOfBursting) {
    SimulatedClock c;
    FramePacer pacer = c.pacer(60);
    pacer.wait();
    c.now += 1s;  // the window was dragged
    pacer.wait();
    const Clock::time_point afterStall = c.now;
    pacer.wait();  // the next frame still waits a whole period
    EXPECT_NEAR(std::chrono::duration<double>(c.now - afterStall).count(), 1.0 / 60, 1e-4);
}

TEST(FramePacer, FramesThatTakeTheirPeriodAreNotDelayed) {
    SimulatedClock c;
    FramePacer pacer = c.pacer(50);
    pacer.wait();
    const int sleepsBefore = c.sleeps;
    for (int i = 0; i < 100; ++i) {
        c.now += 21ms;  // a vsync wait (or a heavy frame) longer than the 20 ms period
        pacer.wait();
    }
    EXPECT_EQ(c.sleeps, sleepsBefore);
}

}  // namespace
