// Sums frame times for the engine's clocks of game and real seconds.
#pragma once

#include <cstdint>

namespace engine {

// Sums frame times so that a run at a steady rate reads exactly frames times the frame
// time, as the headless runner and its trace count it, rather than a sum that drifts.
class FrameClock {
public:
    double add(double delta) {
        if (delta != delta_) {
            base_ = total_;
            delta_ = delta;
            frames_ = 0;
        }
        ++frames_;
        total_ = base_ + static_cast<double>(frames_) * delta_;
        return total_;
    }

private:
    double base_ = 0.0, delta_ = 0.0, total_ = 0.0;
    int64_t frames_ = 0;
};

}  // namespace engine
