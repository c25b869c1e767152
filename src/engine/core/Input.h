// The pointer and the accelerometer: raw events from a backend, sampled once a frame.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Pointer and accelerometer state. Backends push raw events; the engine samples them at the
// input step of the frame; game code reads the sampled state.
struct PointerInput {
    enum class Kind { Down, Move, Up };
    Kind kind;
    Vec2 position;  // screen pixels, origin bottom-left
    // An Up the backend sends for a touch whose release will never come (the system cancelled
    // it, the window lost the focus mid-touch): it ends the press everywhere but clicks nothing.
    bool cancelled = false;
};

class Input {
public:
    // --- backend side (any time between frames)
    void pushPointer(PointerInput e) { pending_.push_back(e); }
    void setAcceleration(Vec3 g) { acceleration_ = g; }
    // The platform's back key (Escape on a desktop, a phone's back key or gesture), for the
    // next frame.
    void pushBack() { backPending_ = true; }

    // --- game side (the state sampled this frame)
    Vec2 pointerPosition() const { return position_; }
    bool pointerWentDown() const { return wentDown_; }  // primary button went down this frame
    bool pointerHeld() const { return held_; }
    bool pointerReleased() const { return released_; }  // released this frame
    Vec3 acceleration() const { return acceleration_; }
    // The raw events of this frame, in order (the interface event system walks them).
    const std::vector<PointerInput>& frameEvents() const { return frame_; }
    // The back key went down this frame and no one has taken it yet. takeBack() takes it (one
    // level back); a back that nobody takes in its frame leaves the app, as at a phone's top level.
    bool backPressed() const { return back_; }
    bool takeBack() { return std::exchange(back_, false); }
    // What the backends log when an untaken back closes the app.
    static constexpr const char* kBackLeavesApp = "back at the top level: the app closes";

    void sample();  // engine: moves pending events into this frame's state

private:
    std::vector<PointerInput> pending_;
    std::vector<PointerInput> frame_;
    Vec2 position_{};
    bool wentDown_ = false, held_ = false, released_ = false;
    bool backPending_ = false, back_ = false;
    Vec3 acceleration_{0, 0, -1};
};

}  // namespace engine
