// The seeded random source of a run.
#pragma once

#include <cstdint>

namespace engine {

// The run's seeded random source: every random choice of a run comes from here, so a seed
// replays it exactly.
class Random {
public:
    explicit Random(uint32_t seed = 1) { reseed(seed); }
    void reseed(uint32_t seed) { state_ = seed ? seed : 0x9E3779B9u; }
    uint32_t next() {  // xorshift32
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float value() { return static_cast<float>(next() >> 8) / 16777216.0f; }  // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * value(); }
    int range(int lo, int hiExclusive) {
        return hiExclusive <= lo ? lo
                                 : lo + static_cast<int>(next() % static_cast<uint32_t>(hiExclusive - lo));
    }

private:
    uint32_t state_ = 1;
};

}  // namespace engine
