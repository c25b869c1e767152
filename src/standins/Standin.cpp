// The stand-in base: steering, call events and scheduled answers.
#include "standins/Standin.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "standins/Worker.h"

namespace standins {

// hub_ must stay declared before core_, which is initialised from it. The hub's core keeps a raw
// pointer to this object, which the destructor has to take out again.
Standin::Standin(engine::Engine& engine, std::string name)
    : engine_(engine),
      hub_(Hub::of(engine)),
      core_(hub_.core()),
      name_(std::move(name)),
      alive_(std::make_shared<int>(0)) {
    core_->standins.push_back(this);
}

Standin::~Standin() {
    alive_.reset();
    std::erase(core_->standins, this);
    if (worker_) std::erase(core_->workers, worker_.get());
    worker_.reset();
}

// The key must be spelled as opKey(op, arg) gives it, because decide() looks answers up by that
// text.
void Standin::queue(const std::string& key, Result result) {
    next_[key].push_back(std::move(result));
}

size_t Standin::queued(const std::string& key) const {
    auto it = next_.find(key);
    return it == next_.end() ? 0 : it->second.size();
}

// Takes a sequence number and uses up a queued answer or refusal, so call it exactly once per
// service call. With nothing queued, the default Result stands.
Call Standin::decide(const std::string& op, const std::string& arg, bool needsNetwork) {
    Call c;
    c.service = name_;
    c.op = op;
    c.arg = arg;
    c.seq = core_->nextSeq++;
    c.frame = engine_.time().frameCount;
    if (needsNetwork && !engine_.device().networkReachable()) {
        // Offline: the queued answers wait for the next call made online.
        c.result = Result::fail("network");
        if (!refusals_.empty()) {
            c.result.after = refusals_.front();
            refusals_.pop_front();
        }
    } else if (auto it = next_.find(opKey(op, arg)); it != next_.end() && !it->second.empty()) {
        c.result = std::move(it->second.front());
        it->second.pop_front();
    }
    // A delay carried by the result beats the service's own: with delay_ at 2 frames and a queued
    // answer after 5, the call waits 5.
    c.delay = c.result.after ? *c.result.after : delay_;
    return c;
}

// The event is traced before the throw, so a raised call still shows up in the trace. Entries in
// `fields` overwrite service or op if they use those keys.
void Standin::record(const Call& call, const Fields& fields) {
    Fields f = {{"service", name_}, {"op", call.op}};
    for (auto& [key, value] : fields.items()) f[key] = value;
    if (call.raised()) f["raised"] = true;
    hub_.trace("sdk", f);
    if (call.raised())
        throw RaisedError(name_ + " " + opKey(call.op, call.arg) +
                          " raised an error (steered by an sdk line)");
}

Call Standin::call(const std::string& op, const Fields& fields, const std::string& arg, bool needsNetwork) {
    Call c = decide(op, arg, needsNetwork);
    record(c, fields);
    return c;
}

void Standin::event(const std::string& op, const Fields& fields) {
    Fields f = {{"service", name_}, {"op", op}};
    for (auto& [key, value] : fields.items()) f[key] = value;
    hub_.trace("sdk", f);
}

void Standin::answer(const Call& call, Job job) {
    if (call.hangs() || call.raised()) return;
    schedule(call.delay, call, std::move(job));
}

void Standin::answer(const Call& call, Callback callback) {
    answer(call, [cb = std::move(callback)](Raiser& out) mutable { out.raise(std::move(cb)); });
}

// Without core_->frames the callback bypasses the worker and is stamped for the next frame. The
// pending list is shared between threads, hence the lock.
void Standin::raiseSoon(Callback callback) {
    if (!core_->frames) {
        // A window: handled in the next frame, as a headless run handles it, whatever the
        // worker's timing (a replay then gives it the same frame); with its frame-start hook at
        // that frame's start when the window hands the answers over there.
        Call c = internalCall();
        Pending p{c.frame + 1, 0, c.seq, 0, name_, std::move(callback), alive_, c};
        if (core_->holdForFrameStart) {
            std::lock_guard lock(core_->mutex);
            core_->pending.push_back(std::move(p));
        } else {
            Hub::Core::postInFrame(core_, c.frame + 1, std::move(p));
        }
        return;
    }
    schedule(Duration::seconds(0), internalCall(),
             [cb = std::move(callback)](Raiser& out) mutable { out.raise(std::move(cb)); });
}

// The empty op marks the callback as a timer, which session recording skips. With clockTimers the
// due time is in unscaled seconds, so the game's time scale does not stretch it, and a negative
// duration counts as zero.
void Standin::after(Duration d, std::function<void()> fn) {
    if (core_->clockTimers) {
        Call c = internalCall();
        const double due = engine_.time().unscaledTime + std::max(0.0, d.toSeconds(core_->fps));
        core_->timers.push_back({due, Pending{0, 0, c.seq, 0, name_,
                                              Callback{"", Fields::object(), std::move(fn), {}}, alive_, c}});
        return;
    }
    schedule(d, internalCall(), [fn = std::move(fn)](Raiser& out) mutable {
        out.raise(Callback{"", Fields::object(), std::move(fn), {}});
    });
}

Call Standin::internalCall() {
    Call c;
    c.service = name_;
    c.seq = core_->nextSeq++;
    c.frame = engine_.time().frameCount;
    return c;
}

void Standin::schedule(Duration d, Call call, Job job) {
    Worker::Task task;
    task.call = std::move(call);
    task.job = std::move(job);
    if (!worker_) {
        worker_ = std::make_unique<Worker>(core_, name_, alive_);
        core_->workers.push_back(worker_.get());
    }
    int fps = core_->fps;
    int64_t frame = engine_.time().frameCount;
    // Due in frame F + T rounded up, at least one frame on; among answers of one frame the
    // exact due time (T unrounded, but never under one frame) orders them.
    task.dueFrame = frame + d.toFrames(fps);
    // From frame 100 at 60 fps, 0.02 s is 1.2 frames and 0.03 s is 1.8: both fall due in frame
    // 102, but the keys 101200000 and 101800000 keep the shorter one first. A delay of 0.01 s is
    // raised to one full frame, giving 101000000.
    task.dueKey = static_cast<int64_t>(
        std::llround((static_cast<double>(frame) + std::max(1.0, d.exactFrames(fps))) * 1e6));
    task.dueAt = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(std::max(0.0, d.toSeconds(fps))));
    worker_->add(std::move(task));
}

}  // namespace standins
