#include "engine/sdl/FramePacer.h"

#include <algorithm>
#include <thread>

namespace engine::sdl {

FramePacer::FramePacer(int fps, Now now, SleepUntil sleepUntil)
    : period_(
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(fps, 1)))),
      now_(std::move(now)),
      sleepUntil_(std::move(sleepUntil)) {}

void FramePacer::defaultSleep(Clock::time_point until) {
    std::this_thread::sleep_until(until);  // a timed sleep: accurate to well under a millisecond
}

void FramePacer::wait() {
    const Clock::time_point now = now_();
    if (!started_) {
        started_ = true;
        next_ = now;
    }
    next_ += period_;
    if (now < next_) {
        sleepUntil_(next_);
    } else if (now - next_ > period_) {
        next_ = now;  // a long stall (a drag of the window, a slow load): no burst of frames after
    }
}

}  // namespace engine::sdl
