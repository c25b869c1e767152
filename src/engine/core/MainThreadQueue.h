// Work handed to the main thread from any other thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace engine {

// Thread-safe FIFO drained on the main thread once a frame (docs/engine.md, Threads).
class MainThreadQueue {
public:
    void post(std::function<void()> fn);
    void drain();  // main thread only; runs what was posted before the call, in arrival order
    // Told the message of a callback that threw during drain (the engine logs it); the
    // remaining callbacks still run.
    void setFailureHandler(std::function<void(const std::string&)> handler) {
        onFailure_ = std::move(handler);
    }

private:
    std::function<void(const std::string&)> onFailure_;
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    // queue_'s size, written under the lock: an empty queue's drain (most frames) reads it and
    // returns without taking the lock, which costs an atomic operation once the process has
    // more than one thread.
    std::atomic<size_t> size_{0};
};

}  // namespace engine
