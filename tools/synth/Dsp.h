// Building blocks of the sound synthesiser: a seeded noise source, oscillators, one-pole and
// biquad filters and envelopes. Everything is deterministic for a given seed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

inline int samples(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

// splitmix64: small, fast and fully determined by its seed.
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    float white() { return static_cast<float>(uniform() * 2.0 - 1.0); }

private:
    uint64_t state_;
};

// y += a (x - y): a gentle 6 dB/octave low-pass; x - y is the matching high-pass.
class OnePole {
public:
    explicit OnePole(double cutoffHz = 1000) { setCutoff(cutoffHz); }
    void setCutoff(double hz) { a_ = static_cast<float>(1.0 - std::exp(-2.0 * kPi * hz / kRate)); }
    float lowpass(float x) { return y_ += a_ * (x - y_); }
    float highpass(float x) { return x - lowpass(x); }

private:
    float a_ = 0, y_ = 0;
};

// Second-order section with the usual audio cookbook coefficients.
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass };
    Biquad(Type type, double hz, double q) : type_(type) { set(hz, q); }
    void set(double hz, double q);
    float process(float x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return static_cast<float>(y);
    }

private:
    Type type_;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

inline void Biquad::set(double hz, double q) {
    const double w = 2.0 * kPi * hz / kRate, cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (type_) {
        case Type::LowPass:
            b0 = b2 = (1 - cw) / 2, b1 = 1 - cw;
            break;
        case Type::HighPass:
            b0 = b2 = (1 + cw) / 2, b1 = -(1 + cw);
            break;
        case Type::BandPass:
            b0 = alpha, b1 = 0, b2 = -alpha;
            break;  // 0 dB at the centre
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = -2 * cw / a0, a2_ = (1 - alpha) / a0;
}

// Phase-accumulating oscillator; the frequency may change every sample.
class Oscillator {
public:
    float sine(double hz) { return static_cast<float>(std::sin(2.0 * kPi * advance(hz))); }
    float saw(double hz) { return static_cast<float>(2.0 * advance(hz) - 1.0); }
    float square(double hz) { return advance(hz) < 0.5 ? 1.0f : -1.0f; }

private:
    double advance(double hz) {
        const double p = phase_;
        phase_ += hz / kRate;
        phase_ -= std::floor(phase_);
        return p;
    }
    double phase_ = 0;
};

// Linear attack, then exponential decay with the given time constant (seconds).
inline float attackDecay(double t, double attack, double decay) {
    if (t < 0) return 0.0f;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

// Attack, hold at 1, release; all in seconds, zero outside.
inline float attackRelease(double t, double attack, double hold, double release) {
    if (t < 0 || t > attack + hold + release) return 0.0f;
    if (t < attack) return static_cast<float>(0.5 - 0.5 * std::cos(kPi * t / attack));
    if (t < attack + hold) return 1.0f;
    return static_cast<float>(0.5 + 0.5 * std::cos(kPi * (t - attack - hold) / release));
}

// A slowly wandering curve in [-1, 1]: white noise through two low-passes, scaled to peak 1.
inline Buffer wander(Noise& noise, int length, double hz) {
    Buffer out(static_cast<size_t>(length));
    OnePole a(hz), b(hz);
    float peak = 1e-9f;
    for (float& v : out) {
        v = b.lowpass(a.lowpass(noise.white()));
        peak = std::max(peak, std::fabs(v));
    }
    for (float& v : out) v /= peak;
    return out;
}

}  // namespace synth
