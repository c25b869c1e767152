// The local wall clock.
#include "engine/core/WallClock.h"

namespace engine {

WallClock::TimePoint WallClock::now() const {
    return (pinned_ ? start_ : std::chrono::system_clock::now()) + offset_;
}

}  // namespace engine
