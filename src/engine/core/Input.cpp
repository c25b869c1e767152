// Pointer sampling, the main-thread queue and the local wall clock.
#include <exception>
#include <utility>

#include "engine/core/Engine.h"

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

void MainThreadQueue::post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
}

// Runs only what was queued before the drain began: a callback that posts again runs next frame.
void MainThreadQueue::drain() {
    size_t count;
    {
        std::lock_guard lock(mutex_);
        count = queue_.size();
    }
    for (size_t i = 0; i < count; ++i) {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            fn = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            fn();
        } catch (const std::exception& e) {
            if (onFailure_) onFailure_(e.what());
        } catch (...) {
            if (onFailure_) onFailure_("unknown failure");
        }
    }
}

WallClock::TimePoint WallClock::now() const {
    return (pinned_ ? start_ : std::chrono::system_clock::now()) + offset_;
}

}  // namespace engine
