// ShakeDetector: turns accelerometer samples into shake events. It keeps a low-pass filtered
// copy of the acceleration and fires when the current sample lies at least the threshold away
// from it. One sample per frame, all arithmetic in single precision. Components that react to
// shakes derive from it next to engine::Component and call begin() at start and sample() every
// frame.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Event.h"

namespace game {

class ShakeDetector {
public:
    float shakeDetectionThreshold = 2.0f;  // g, a scene value; holds its own square once begun
    // Fixed, not scene values: the filter's step response (fires for a step of 60/59 of the
    // threshold) is tuned for exactly these.
    const float acclerometerUpdateInterval = 1.0f / 60.0f;  // seconds, nominal sampling interval
    const float lowPassKernelWithInSeconds = 1.0f;          // seconds, width of the filter kernel
    float lowPassFilterFactor = 0.0f;                       // interval / kernel width, set by begin()
    engine::Vec3 lowPassValue{};                            // the filtered acceleration, g
    engine::Event OnShake;                                  // invoked on every detected shake

    float updateInterval() const { return acclerometerUpdateInterval; }
    float kernelWidth() const { return lowPassKernelWithInSeconds; }

    // Computes the factor, squares the threshold (once) and seeds the filter with `current`.
    void begin(engine::Vec3 current);
    // Moves the filter towards `a`, then fires OnShake when `a` is far enough from it.
    // Returns whether it fired.
    bool sample(engine::Vec3 a);

protected:
    ~ShakeDetector() = default;
};

}  // namespace game
