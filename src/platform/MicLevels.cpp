/*
 * Runs each microphone sample through a recursive filter and sums the squared output until a block
 * is full. The constructor fixes coefficients and block length for one sample rate. Filter history
 * and a part-filled block carry over between add() calls, so a stream may arrive in chunks of any
 * size.
 */
#include "platform/MicLevels.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Butterworth high-pass (Q = 1/sqrt 2) by the bilinear transform.
MicLevels::MicLevels(int sampleRate)
    : rate_(std::max(8000, sampleRate)),
      blockSize_(static_cast<size_t>(std::lround(kBlockSeconds * static_cast<float>(rate_)))) {
    const double w = 2.0 * 3.14159265358979 * kCutoffHz / rate_;
    const double alpha = std::sin(w) / (2.0 * 0.7071067811865476);
    const double c = std::cos(w), a0 = 1.0 + alpha;
    // Dividing by a0 here lets add() leave that term out.
    b0_ = static_cast<float>((1.0 + c) / 2.0 / a0);
    b1_ = static_cast<float>(-(1.0 + c) / a0);
    b2_ = b0_;
    a1_ = static_cast<float>(-2.0 * c / a0);
    a2_ = static_cast<float>((1.0 - alpha) / a0);
}

void MicLevels::add(const float* samples, size_t count, std::vector<MicBlock>& out) {
    for (size_t i = 0; i < count; ++i) {
        const float x = std::clamp(samples[i], -1.0f, 1.0f);
        const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // The older value shifts first, or it would be overwritten.
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        sum_ += static_cast<double>(y) * y;
        if (++filled_ == blockSize_) {
            out.push_back({static_cast<float>(std::sqrt(sum_ / static_cast<double>(blockSize_))),
                           static_cast<float>(blockSize_) / static_cast<float>(rate_)});
            // At 48000 Hz a block is 960 samples, or 0.02 s. The filter history is kept, since
            // clearing it would disturb the next block's start.
            sum_ = 0;
            filled_ = 0;
        }
    }
}

}  // namespace platform
