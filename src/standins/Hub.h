// The engine's hub of stand-ins: it numbers the calls, keeps the clock the delays run on, and
// hands the stand-ins' callbacks to the main thread.
//
// Threads: every stand-in answers on its own worker thread. In a window the delays are real
// seconds and a callback is posted to the engine's main-thread queue as soon as it is raised.
// In a headless run the delays count frames: an answer to a call of frame F with delay T is
// raised in frame F + T exactly and handled in that frame's queue drain (after the scenario
// lines, before the updates). Answers handled in one frame go by earlier due time first, then
// by the order of the calls they answer, whichever service they come from. For that the run
// calls beforeFrame(N) ahead of every engine frame: it raises the answers due by frame N,
// waking only the workers with work of their own due (see raiseEveryAnswerOnWorkers), waits
// for those, and posts the answers in order. A frame with no answer due wakes no thread and
// makes no system call.
//
// Everything here but raising is main-thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "standins/Steering.h"

namespace engine {
class Engine;
class Trace;
}  // namespace engine

namespace standins {

using Fields = nlohmann::ordered_json;

// A callback out of a stand-in. Its `sdk` event (service, op, fields) is written when the main
// thread handles it, just before `handler` runs. An empty `op` writes no event (a stand-in's own
// timer).
struct Callback {
    Callback() = default;
    Callback(std::string op_, Fields fields_ = Fields::object(), std::function<void()> handler_ = {},
             std::function<void()> atFrameStart_ = {})
        : op(std::move(op_)),
          fields(std::move(fields_)),
          handler(std::move(handler_)),
          atFrameStart(std::move(atFrameStart_)) {}

    std::string op;
    Fields fields = Fields::object();
    std::function<void()> handler;  // main thread; calls the app's listener
    // Main thread, at the very start of the frame that handles the callback (headless), before
    // the scene switch and focus delivery: where a full-screen ad takes the focus. In a window
    // it runs just before `handler`.
    std::function<void()> atFrameStart;
};

// One call into a stand-in, with the answer it gets.
struct Call {
    std::string service;
    std::string op;
    std::string arg;  // the op's argument word (a format), or ""
    Result result;
    Duration delay;     // `after T` of the answer, else the service's delay
    int64_t seq = 0;    // order of the call among all stand-in calls of the run
    int64_t frame = 0;  // the frame it was made in (headless)

    bool ok() const { return result.kind == Result::Kind::Ok; }
    bool failed() const { return result.kind == Result::Kind::Fail; }
    bool hangs() const { return result.kind == Result::Kind::Hang; }
    bool raised() const { return result.kind == Result::Kind::Raise; }
    // A failure's code ("" when the line gave none) and message (the code name when none given).
    std::string code() const { return result.code.value_or(""); }
    std::string message() const { return result.errorMessage(); }
};

// The worker-thread side of an answer: what the job raises.
class Raiser {
public:
    virtual ~Raiser() = default;
    virtual const Call& call() const = 0;
    virtual void raise(Callback callback) = 0;
};
using Job = std::function<void(Raiser&)>;

// The error a call raises when a `raise` answer was queued for it.
class RaisedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Hub {
public:
    struct Core;
    explicit Hub(engine::Engine& engine);
    ~Hub();
    Hub(const Hub&) = delete;
    Hub& operator=(const Hub&) = delete;

    // The hub of `engine`, made on first use (real seconds, no trace).
    static Hub& of(engine::Engine& engine);

    // Headless: delays count frames of 1/fps s. Call before the first stand-in is made.
    void useFrameClock(int fps);
    bool frameClock() const;
    int fps() const;
    // Headless: an answer that only hands over a callback made at the call (most answers, and
    // the stand-ins' own timers) is raised by the main thread itself in its frame, as no one can
    // tell the difference: the frame waits for the answers due in it either way, and they are
    // handled in one order whichever thread raised them. Only an answer with work of its own (a
    // request to a server) wakes its worker. This sends every answer to the workers instead, for
    // the tests of the threads themselves. Call before the first answer is scheduled.
    void raiseEveryAnswerOnWorkers();
    // How many of the stand-ins' worker threads have started (a thread starts with the first
    // task it is to run).
    int threadsStarted() const;
    // Where `sdk` events go (nullptr: nowhere).
    void setTrace(engine::Trace* trace);
    engine::Engine& engine();

    // Headless: ahead of engine frame N (N counts from 1). Raises the answers due by frame N (a
    // worker is woken, and waited for, only for work of its own due), then posts them to the
    // main-thread queue in order and runs their atFrameStart hooks.
    // `time` is the engine's unscaled time the frame will have, for the timers on that clock.
    void beforeFrame(int64_t frame, double time = 0) {
        // Most frames: nothing is due, and this comparison is all the stand-ins cost them.
        if (frame < gate_->nextDue && !gate_->clockTimers) return;
        beforeDueFrame(frame, time);
    }
    // The stand-ins' own timers (a banner's refresh, a countdown) count the engine's real
    // seconds, frame by frame, instead of frames of 1/fps: a replay with the frame lengths of a
    // window session then fires them on the frames the window did. A window does this too.
    void useClockTimers();

    // A window: the answers the workers raise wait for the start of the next frame, where their
    // atFrameStart hooks run before they go to the main-thread queue, to be handled in that
    // frame, as in a headless run (a full-screen ad takes the focus in the frame that handles
    // its opening). The window calls beforeWindowFrame() ahead of every engine frame.
    void holdAnswersForFrameStart();
    void beforeWindowFrame(double seconds);  // the coming frame's length

    // The attached stand-in of that service name (the newest of one name), or nullptr.
    Standin* find(const std::string& name) const;

    // Writes a trace event of this hub's run (no-op without a trace).
    void trace(const std::string& kind, const Fields& fields);

    const std::shared_ptr<Core>& core() const { return core_; }

private:
    // What beforeFrame reads every frame, at the start of the core.
    struct Gate {
        // Headless: no answer is due before this frame (the largest number in a window, where
        // the answers do not wait for frames).
        int64_t nextDue = std::numeric_limits<int64_t>::max();
        // The stand-ins' timers count the frames' seconds: every frame checks them.
        bool clockTimers = false;
    };
    std::shared_ptr<Core> core_;
    Gate* gate_;
    void beforeDueFrame(int64_t frame, double time);
};

}  // namespace standins
