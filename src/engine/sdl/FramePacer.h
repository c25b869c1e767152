// FramePacer: holds a loop to a target frame rate by the measured time, whatever the renderer
// claims. A renderer that says it waits for vertical sync may present at once (the software
// renderer, a compositor that drops frames); since the game's amounts are per frame, a loop that
// trusted the claim would run the toy several times too fast. Deadlines advance by whole frame
// periods, so the average rate is the target exactly; a loop that falls more than a frame
// behind starts afresh instead of racing to catch up.
#pragma once

#include <chrono>
#include <functional>

namespace engine::sdl {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    using SleepUntil = std::function<void(Clock::time_point)>;

    explicit FramePacer(int fps, Now now = Clock::now, SleepUntil sleepUntil = defaultSleep);

    // Call once a frame after presenting: sleeps until the next frame is due.
    void wait();
    Clock::duration period() const { return period_; }

private:
    static void defaultSleep(Clock::time_point until);

    Clock::duration period_;
    Now now_;
    SleepUntil sleepUntil_;
    Clock::time_point next_{};
    bool started_ = false;
};

}  // namespace engine::sdl
