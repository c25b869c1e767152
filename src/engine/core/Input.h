// The pointer and the accelerometer: raw events from a backend, sampled once a frame.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Pointer and accelerometer state. Backends push raw events; the engine samples them at the
// input step of the frame; game code reads the sampled state.
struct PointerInput {
    enum class Kind { Down, Move, Up };
    Kind kind;
    Vec2 position;  // screen pixels, origin bottom-left
};

class Input {
public:
    // --- backend side (any time between frames)
    void pushPointer(PointerInput e) { pending_.push_back(e); }
    void setAcceleration(Vec3 g) { acceleration_ = g; }

    // --- game side (the state sampled this frame)
    Vec2 pointerPosition() const { return position_; }
    bool pointerWentDown() const { return wentDown_; }  // primary button went down this frame
    bool pointerHeld() const { return held_; }
    bool pointerReleased() const { return released_; }  // released this frame
    Vec3 acceleration() const { return acceleration_; }
    // The raw events of this frame, in order (the interface event system walks them).
    const std::vector<PointerInput>& frameEvents() const { return frame_; }

    void sample();  // engine: moves pending events into this frame's state

private:
    std::vector<PointerInput> pending_;
    std::vector<PointerInput> frame_;
    Vec2 position_{};
    bool wentDown_ = false, held_ = false, released_ = false;
    Vec3 acceleration_{0, 0, -1};
};

}  // namespace engine
