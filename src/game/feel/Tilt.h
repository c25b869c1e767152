// How the phone's tilt bends what is drawn: a low-pass copy of the accelerometer sample kept
// apart from the shake detector's (which must stay exactly as it is), and the screen angle that
// points "up" against gravity. Only looks use these; nothing a simulator reads is touched.
#pragma once

#include "engine/core/Math.h"

namespace game::feel {

// Exponential smoothing over a time constant, so the response is the same at any frame rate.
class TiltFilter {
public:
    static constexpr float kSeconds = 0.12f;  // time constant: steady, yet quick to follow a turn

    void sample(engine::Vec3 a, float dt);
    engine::Vec3 value() const { return value_; }
    bool seeded() const { return seeded_; }

private:
    engine::Vec3 value_{0, 0, -1};
    bool seeded_ = false;
};

// The angle, in degrees counterclockwise from the screen's up, of the direction that points
// away from gravity within the screen's plane, scaled down as the phone lies flat (where the
// screen has no "up"), and held within +/- maxDegrees. The engine's resting sample (0, 0, -1),
// a phone flat on its back, and an upright phone (0, -1, 0) both give exactly 0.
float upAngle(engine::Vec3 g, float maxDegrees);

// Turns a vector by `degrees` counterclockwise; exact at 0.
engine::Vec2 rotated(engine::Vec2 v, float degrees);

}  // namespace game::feel
