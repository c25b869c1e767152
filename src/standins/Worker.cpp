// A stand-in's worker thread: runs the answers' jobs at their due time.
#include "standins/Worker.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "engine/core/Engine.h"

namespace standins {

namespace {

// Earliest first: the heap's comparator says "a comes after b".
struct Later {
    // Chooses the clock: dueKey on frames, dueAt in real time. Every push and pop on one heap must
    // use the same value, or the heap order breaks. Equal times fall back to seq, so the lower seq
    // runs first.
    bool frames;
    bool operator()(const Worker::Task& a, const Worker::Task& b) const {
        if (frames) {
            if (a.dueKey != b.dueKey) return a.dueKey > b.dueKey;
        } else if (a.dueAt != b.dueAt) {
            return a.dueAt > b.dueAt;
        }
        return a.call.seq > b.call.seq;
    }
};

// Gathers what a job raises instead of delivering it, so run() can hand the callbacks over once
// the job has returned or thrown. It refers to the task's call and must not outlive the task.
class Collector : public Raiser {
public:
    explicit Collector(const Call& call) : call_(call) {}
    const Call& call() const override { return call_; }
    void raise(Callback callback) override { raised.push_back(std::move(callback)); }
    std::vector<Callback> raised;

private:
    const Call& call_;
};

}  // namespace

Worker::Worker(std::shared_ptr<Hub::Core> core, std::string service, std::weak_ptr<int> alive)
    : core_(std::move(core)), service_(std::move(service)), alive_(std::move(alive)) {}

// A job already running is finished before the join returns, while tasks still queued are dropped,
// since loop() looks at stop_ first.
Worker::~Worker() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Worker::start() {
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
}

// On the frame clock, a task that hands over stays in onMain_ and runs inside release(), unless
// the core wants every answer on workers; the others go to the thread. onMain_ and unreleased_ are
// used without mutex_, so add(), release() and nextUnreleased() must not run at the same time on
// different threads.
void Worker::add(Task task) {
    const bool frames = core_->frames;
    if (frames && task.handsOver && !core_->everyAnswerOnWorkers) {
        core_->nextDue = std::min(core_->nextDue, task.dueFrame);
        onMain_.push_back(std::move(task));
        std::push_heap(onMain_.begin(), onMain_.end(), Later{true});
        return;
    }
    start();
    if (frames) {
        unreleased_.push_back(task.dueFrame);
        std::push_heap(unreleased_.begin(), unreleased_.end(), std::greater<>{});
        core_->nextDue = std::min(core_->nextDue, task.dueFrame);
    }
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        std::push_heap(tasks_.begin(), tasks_.end(), Later{frames});
    }
    // On the frame clock a task waits for its frame's release, which wakes the worker then.
    if (!frames) wake_.notify_all();
}

// With tasks due at frames 3 and 5, release(4) lets only the first go. The result says whether the
// thread was given something to do; tasks run here from onMain_ do not count.
bool Worker::release(int64_t frame) {
    // In due order, as the thread would run them; the hub orders what they raise anyway.
    while (!onMain_.empty() && onMain_.front().dueFrame <= frame) {
        std::pop_heap(onMain_.begin(), onMain_.end(), Later{true});
        Task task = std::move(onMain_.back());
        onMain_.pop_back();
        run(task);
    }
    if (unreleased_.empty() || unreleased_.front() > frame) return false;
    while (!unreleased_.empty() && unreleased_.front() <= frame) {
        std::pop_heap(unreleased_.begin(), unreleased_.end(), std::greater<>{});
        unreleased_.pop_back();
    }
    {
        std::lock_guard lock(mutex_);
        released_ = std::max(released_, frame);
    }
    wake_.notify_all();
    return true;
}

int64_t Worker::nextUnreleased() const {
    int64_t next = std::numeric_limits<int64_t>::max();
    if (!unreleased_.empty()) next = unreleased_.front();
    if (!onMain_.empty()) next = std::min(next, onMain_.front().dueFrame);
    return next;
}

// running_ is needed because loop() takes a task off the heap before running it, so an empty heap
// alone does not mean the work is done.
void Worker::waitIdle(int64_t frame) {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !running_ && (tasks_.empty() || tasks_.front().dueFrame > frame); });
}

bool Worker::dueLocked() const {
    if (tasks_.empty()) return false;
    if (core_->frames) return tasks_.front().dueFrame <= released_;
    return tasks_.front().dueAt <= std::chrono::steady_clock::now();
}

void Worker::loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        if (stop_) return;
        if (!dueLocked()) {
            if (!core_->frames && !tasks_.empty()) {
                // A copy: wait_until reads its deadline again after waking, and add() on the
                // main thread may have moved the tasks (a reallocation) while this waited.
                const std::chrono::steady_clock::time_point due = tasks_.front().dueAt;
                wake_.wait_until(lock, due);
            } else {
                wake_.wait(lock);
            }
            continue;
        }
        std::pop_heap(tasks_.begin(), tasks_.end(), Later{core_->frames});
        Task task = std::move(tasks_.back());
        tasks_.pop_back();
        // Set before the lock is let go, so waitIdle() cannot see an idle worker between the pop
        // and the job. The job itself runs unlocked, so add() is not held up by it.
        running_ = true;
        lock.unlock();
        run(task);
        lock.lock();
        running_ = false;
        idle_.notify_all();
    }
}

// Callbacks raised before a job throws are still delivered: the catch only posts a log message,
// and the loop over what was raised runs either way.
void Worker::run(Task& task) {
    Collector out(task.call);
    try {
        if (task.job) task.job(out);
    } catch (const std::exception& e) {
        // The engine's log is the main thread's: report the failure there.
        engine::Engine* engine = core_->engine;
        std::string what = service_ + " stand-in: the answer to " + opKey(task.call.op, task.call.arg) +
                           " failed: " + e.what();
        core_->queue->post([engine, what] { engine->log().error(what); });
    }
    // Numbers the callbacks of one task 0, 1, 2 in the order raised, as they share the same due
    // time and seq.
    int sub = 0;
    for (Callback& cb : out.raised) {
        Pending p{task.dueFrame, task.dueKey,   task.call.seq, sub++,
                  service_,      std::move(cb), alive_,        task.call};
        if (core_->frames || core_->holdForFrameStart) {
            if (!core_->frames) p.dueFrame = 0;  // a window: the next frame's
            std::lock_guard lock(core_->mutex);
            core_->pending.push_back(std::move(p));
        } else {
            core_->post(std::move(p), true);
        }
    }
}

}  // namespace standins
