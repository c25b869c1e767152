// Pointer sampling: a frame's raw events become the state game code reads.
#include "engine/core/Input.h"

#include <utility>

namespace engine {

void Input::sample() {
    frame_.swap(pending_);
    pending_.clear();
    wentDown_ = released_ = false;
    back_ = std::exchange(backPending_, false);
    for (const PointerInput& e : frame_) {
        position_ = e.position;
        if (e.kind == PointerInput::Kind::Down) {
            wentDown_ = true;
            held_ = true;
        } else if (e.kind == PointerInput::Kind::Up) {
            released_ = true;
            held_ = false;
        }
    }
}

}  // namespace engine
