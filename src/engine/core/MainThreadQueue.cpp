// The main-thread queue: posted from any thread, drained once a frame on the main thread.
#include "engine/core/MainThreadQueue.h"

#include <exception>

namespace engine {

void MainThreadQueue::post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
    size_.store(queue_.size(), std::memory_order_release);
}

// Runs only what was queued before the drain began: a callback that posts again runs next frame.
void MainThreadQueue::drain() {
    // Something posted as this reads goes to the next drain, as it would just after the lock.
    if (size_.load(std::memory_order_acquire) == 0) return;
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
            size_.store(queue_.size(), std::memory_order_relaxed);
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

}  // namespace engine
