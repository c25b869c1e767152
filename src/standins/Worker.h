// A stand-in's worker thread (internal to the stand-in machinery).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "standins/Hub.h"

namespace engine {
class MainThreadQueue;
class Trace;
}  // namespace engine

namespace standins {

class Worker;

// A callback raised on a worker, waiting in a headless run for the frame that handles it.
struct Pending {
    int64_t dueFrame = 0;
    int64_t dueKey = 0;  // exact due time in millionths of a frame
    int64_t seq = 0;     // the call it answers
    int sub = 0;         // raise order within the answer
    std::string service;
    Callback callback;
    std::weak_ptr<int> alive;
    Call call;  // the call it answers (an empty op: a stand-in's own, or a user's action)
};

struct Hub::Core : Hub::Gate {
    engine::Engine* engine = nullptr;
    engine::MainThreadQueue* queue = nullptr;
    engine::Trace* trace = nullptr;
    bool frames = false;
    int fps = 60;
    // Headless: answers that only hand over a callback go to the worker threads too.
    bool everyAnswerOnWorkers = false;
    int64_t nextSeq = 1;             // main thread
    std::vector<Standin*> standins;  // main thread
    std::vector<Worker*> workers;    // main thread
    std::vector<Worker*> woken;      // main thread: those released in the current frame
    bool holdForFrameStart = false;  // a window's answers wait in `pending` for the next frame
    // Main thread: the stand-ins' own timers (after()) on the frames' clock of real seconds
    // rather than the worker's; due ones fire ahead of the first frame whose time reaches them.
    struct Timer {
        double due = 0;  // the engine's unscaled time
        Pending pending;
    };
    std::vector<Timer> timers;
    // Moves the timers due by `time` (the coming frame's) to `pending`, due in `frame`.
    void takeTimers(double time, int64_t frame);
    std::mutex mutex;  // guards `pending`
    std::vector<Pending> pending;
    // Main thread: takes the pending callbacks due by `frame`, in the order they were raised.
    std::vector<Pending> takeDue(int64_t frame);
    // Main thread: runs each one's frame-start part, then posts them all to the queue.
    void deliverDue(std::vector<Pending>& due);
    // Main thread, as each callback is handled (a session recording listens here).
    std::function<void(const Call& call, const Callback& callback)> handled;

    // Posts a callback to the main-thread queue: its event, then its handler (any thread).
    void post(Pending p, bool withFrameStart);
    // Main thread: posts it to be handled at the queue drain of `frame` (or the first after).
    static void postInFrame(const std::shared_ptr<Core>& self, int64_t frame, Pending p);
};

class Worker {
public:
    struct Task {
        int64_t dueFrame = 0;
        int64_t dueKey = 0;
        std::chrono::steady_clock::time_point dueAt;
        Call call;
        Job job;
        // The job only hands over callbacks made on the main thread (an answer's ready callback,
        // a timer): nothing to compute, nothing that could block.
        bool handsOver = false;
    };

    // The thread starts with the first task it is to run.
    Worker(std::shared_ptr<Hub::Core> core, std::string service, std::weak_ptr<int> alive);
    ~Worker();  // stops and joins; tasks not run are dropped
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void add(Task task);  // main thread
    // Headless, main thread: runs the tasks due by `frame` that the main thread keeps, then lets
    // the worker run its own. Whether the worker was woken: when not, nothing is to be waited for.
    bool release(int64_t frame);
    void waitIdle(int64_t frame);  // headless: until the tasks due by `frame` all ran
    // Headless, main thread: the earliest frame a task not yet released is due in (the largest
    // frame number when none is waiting).
    int64_t nextUnreleased() const;
    bool started() const { return thread_.joinable(); }  // main thread

private:
    std::shared_ptr<Hub::Core> core_;
    std::string service_;
    std::weak_ptr<int> alive_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<Task> tasks_;  // a heap, earliest first
    // Headless, main thread only: the due frames of the tasks added and not yet released (a
    // heap, earliest first), so a frame with nothing due touches neither the lock nor the thread.
    std::vector<int64_t> unreleased_;
    // Headless, main thread only: the tasks that only hand over a callback, unless every task is
    // to run on the thread (a heap, earliest first). The main thread runs them in their frame
    // itself: handing them to the thread would change nothing, as the main thread waits for the
    // worker in that frame anyway, and cost two thread switches each, some 40 us when the worker
    // sleeps on another core, against a headless frame of under 100 ns (a banner's refresh every
    // 30 s nearly doubled an hour's run). Spinning for the worker instead of sleeping saved too
    // little of it: the worker still had to be woken.
    std::vector<Task> onMain_;
    int64_t released_ = 0;
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;

    void start();  // the thread, when not running yet (main thread)
    bool dueLocked() const;
    void loop();
    void run(Task& task);
};

}  // namespace standins
