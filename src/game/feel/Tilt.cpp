#include "game/feel/Tilt.h"

#include <algorithm>
#include <cmath>

namespace game::feel {

namespace {
constexpr float kDegrees = 57.29578f;

float smoothstep(float lo, float hi, float x) {
    const float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

void TiltFilter::sample(engine::Vec3 a, float dt) {
    if (!seeded_) {
        value_ = a;
        seeded_ = true;
        return;
    }
    const float t = 1.0f - std::exp(-std::max(0.0f, dt) / kSeconds);
    value_ = value_ + (a - value_) * t;
}

float upAngle(engine::Vec3 g, float maxDegrees) {
    const float inPlane = std::sqrt(g.x * g.x + g.y * g.y);
    // Flat on a table the screen's plane holds almost none of gravity and the direction would
    // spin with every tremor: fade the lean in between 0.12 g and 0.45 g in the plane.
    const float weight = smoothstep(0.12f, 0.45f, inPlane);
    if (weight == 0.0f) return 0.0f;
    const float angle = std::atan2(g.x, -g.y) * kDegrees;
    return std::clamp(angle, -maxDegrees, maxDegrees) * weight;
}

engine::Vec2 rotated(engine::Vec2 v, float degrees) {
    if (degrees == 0.0f) return v;
    const float r = degrees / kDegrees;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace game::feel
