/*
 * Smooths samples with an exponential low-pass and compares squared distances, which spares a
 * square root. begin() must run once before sample(): it turns a threshold of 2 into 4, and a
 * second call would make it 16.
 */
#include "smoking/ShakeDetector.h"

#include <algorithm>

namespace game {

void ShakeDetector::begin(engine::Vec3 current) {
    lowPassFilterFactor = acclerometerUpdateInterval / lowPassKernelWithInSeconds;
    shakeDetectionThreshold = shakeDetectionThreshold * shakeDetectionThreshold;
    lowPassValue = current;
}

bool ShakeDetector::sample(engine::Vec3 a) {
    const float t = std::clamp(lowPassFilterFactor, 0.0f, 1.0f);
    lowPassValue = lowPassValue + (a - lowPassValue) * t;
    // The filter has already moved, so at a factor of 1/60 a step of 60 from rest leaves a
    // distance of 59 here.
    const engine::Vec3 d = a - lowPassValue;
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    if (squared < shakeDetectionThreshold) return false;
    OnShake.invoke();
    return true;
}

}  // namespace game
