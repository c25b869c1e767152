// Delayed routines as C++20 coroutines.
//
//     engine::Routine GamePlayManager::delayfordanger() {
//         co_await engine::WaitSeconds{0.5f};   // game time
//         ...
//     }
//     danger = startRoutine(delayfordanger());
//
// Starting a routine runs its body inside the starting call up to the first wait. A wait of t
// seconds resumes in the routine step of the first later frame whose game time has reached it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

struct WaitSeconds {
    float seconds = 0.0f;  // game seconds; scaled by the time scale
};
struct WaitNextFrame {};  // resume in the routine step of the next frame

class Routine {
public:
    struct promise_type {
        enum class Wait { None, Seconds, NextFrame } wait = Wait::None;
        float waitSeconds = 0.0f;
        std::exception_ptr failure;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
        std::suspend_always await_transform(WaitSeconds w) {
            wait = Wait::Seconds;
            waitSeconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitNextFrame) {
            wait = Wait::NextFrame;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle handle() const { return handle_; }
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies one started routine. Stopping a finished or unknown routine is a no-op.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
