// Turns microphone samples into the levels the breath detector reads: a second-order high-pass
// at 1.2 kHz takes out the low, voiced part of speech (its fundamental and first harmonics sit
// below 1 kHz) and a hum, so what is left is loud only for broadband sound such as breath on
// the microphone; then the RMS of every block of 20 ms.
#pragma once

#include <vector>

#include "platform/Microphone.h"

namespace platform {

class MicLevels {
public:
    static constexpr float kCutoffHz = 1200.0f;
    static constexpr float kBlockSeconds = 0.02f;

    explicit MicLevels(int sampleRate);
    // Adds mono samples (-1 to 1); every completed block is appended to `out`.
    void add(const float* samples, size_t count, std::vector<MicBlock>& out);
    int sampleRate() const { return rate_; }

private:
    int rate_;
    size_t blockSize_;
    float b0_, b1_, b2_, a1_, a2_;  // biquad coefficients (a0 = 1)
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
    double sum_ = 0;
    size_t filled_ = 0;
};

}  // namespace platform
