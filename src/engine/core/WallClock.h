// The local date and time, apart from game time.
#pragma once

#include <chrono>

namespace engine {

// The local wall clock (date and time), separate from game time; tests move it.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    TimePoint now() const;
    void advance(TimePoint::duration d) { offset_ += d; }
    // Pins the clock to a fixed start (deterministic runs); it then advances only with advance().
    void pin(TimePoint start) {
        pinned_ = true;
        start_ = start;
    }

private:
    bool pinned_ = false;
    TimePoint start_{};
    TimePoint::duration offset_{0};
};

}  // namespace engine
