// The clock of one frame as game code reads it: game and real seconds, the frame's deltas,
// the fixed step and the time scale.
#pragma once

#include <cstdint>

namespace engine {

// Game and real time of the current frame (docs/engine.md, Time and frame deltas).
struct Time {
    float deltaTime = 0.0f;          // scaled seconds of this frame (also at most 1/3 s)
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame (clamped to 1/3 s)
    double time = 0.0;               // game seconds since start
    double unscaledTime = 0.0;       // real seconds since start (every frame whole, not clamped)
    double fixedTime = 0.0;          // game time of the last fixed step
    float fixedDeltaTime = 0.02f;    // game seconds per fixed step
    float timeScale = 1.0f;          // in force this frame
    int64_t frameCount = 0;          // 1 during the first frame
    // This frame's game seconds before rounding to deltaTime. The simulation's per-frame
    // amounts use deltaTime; clocks that count game time (routine waits, tweens, animation
    // clips) step by this, so they agree with `time` however long the run.
    double exactDeltaTime = 0.0;

    // Whether a clock counting game time has reached `due`. Due times come in float seconds
    // and frame times rarely have an exact binary form (1/50 s), so a sum of whole frames can
    // land a hair either side of the second it means; within a thousandth of this frame counts
    // as there, so a wait of a whole number of frames ends on its frame at every frame rate.
    bool reached(double clock, double due) const { return clock >= due - dueTolerance(); }
    double dueTolerance() const { return exactDeltaTime * 1e-3; }
};

}  // namespace engine
