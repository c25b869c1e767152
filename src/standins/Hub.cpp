// The hub: call numbering, the frame clock of headless runs, and ordered delivery.
#include "standins/Hub.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/headless/Trace.h"
#include "standins/Standin.h"
#include "standins/Worker.h"

namespace standins {

namespace {

// Handles a callback on the main thread: its frame-start hook (in a window), its event, then
// the app's handler.
void deliver(engine::Trace* out, const Hub::Core& core, Pending& p, bool withFrameStart) {
    if (p.alive.expired()) return;  // its stand-in is gone
    if (withFrameStart && p.callback.atFrameStart) p.callback.atFrameStart();
    if (core.handled) core.handled(p.call, p.callback);
    if (!p.callback.op.empty() && out) {
        Fields f = {{"service", p.service}, {"op", p.callback.op}};
        for (auto& [key, value] : p.callback.fields.items()) f[key] = value;
        out->write("sdk", f);
    }
    if (p.callback.handler) p.callback.handler();
}

// A queued function runs at the next drain; one that finds its frame not yet come queues
// itself again, to run at the next frame's.
void deliverInFrame(std::shared_ptr<Hub::Core> core, int64_t frame, Pending p) {
    engine::MainThreadQueue* queue = core->queue;
    queue->post([core = std::move(core), frame, p = std::move(p)]() mutable {
        if (core->engine->time().frameCount < frame) {
            deliverInFrame(core, frame, std::move(p));
            return;
        }
        deliver(core->trace, *core, p, true);
    });
}

}  // namespace

std::vector<Pending> Hub::Core::takeDue(int64_t frame) {
    std::vector<Pending> due;
    std::lock_guard lock(mutex);
    auto split = std::stable_partition(pending.begin(), pending.end(),
                                       [frame](const Pending& p) { return p.dueFrame > frame; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending.end()));
    pending.erase(split, pending.end());
    return due;
}

void Hub::Core::deliverDue(std::vector<Pending>& due) {
    for (Pending& p : due)
        if (!p.alive.expired() && p.callback.atFrameStart) p.callback.atFrameStart();
    for (Pending& p : due) post(std::move(p), false);
}

void Hub::Core::takeTimers(double time, int64_t frame) {
    if (timers.empty()) return;
    // In due order, then in the order they were set; a thousandth of a frame's slack, so that a
    // timer of whole frames at a steady rate is due on its frame.
    std::stable_sort(timers.begin(), timers.end(),
                     [](const Timer& a, const Timer& b) { return a.due < b.due; });
    auto split =
        std::find_if(timers.begin(), timers.end(), [time](const Timer& t) { return t.due > time + 1e-6; });
    std::lock_guard lock(mutex);
    for (auto it = timers.begin(); it != split; ++it) {
        it->pending.dueFrame = frame;
        it->pending.dueKey = frame * 1'000'000;
        pending.push_back(std::move(it->pending));
    }
    timers.erase(timers.begin(), split);
}

void Hub::Core::post(Pending p, bool withFrameStart) {
    engine::Trace* out = trace;
    queue->post([out, core = this, p = std::move(p), withFrameStart]() mutable {
        deliver(out, *core, p, withFrameStart);
    });
}

void Hub::Core::postInFrame(const std::shared_ptr<Core>& self, int64_t frame, Pending p) {
    deliverInFrame(self, frame, std::move(p));
}

Hub::Hub(engine::Engine& engine) : core_(std::make_shared<Core>()), gate_(core_.get()) {
    core_->engine = &engine;
    core_->queue = &engine.mainThread();
}

Hub::~Hub() = default;

Hub& Hub::of(engine::Engine& engine) {
    if (Hub* h = engine.slot<Hub>()) return *h;
    return engine.setSlot<Hub>(std::make_unique<Hub>(engine));
}

void Hub::useFrameClock(int fps) {
    core_->frames = true;
    // At least 1, so that a frame of 1/fps seconds is defined; 0 or -5 gives 1.
    core_->fps = std::max(1, fps);
}

void Hub::raiseEveryAnswerOnWorkers() {
    core_->everyAnswerOnWorkers = true;
}

int Hub::threadsStarted() const {
    return static_cast<int>(std::count_if(core_->workers.begin(), core_->workers.end(),
                                          [](const Worker* w) { return w->started(); }));
}

bool Hub::frameClock() const {
    return core_->frames;
}

int Hub::fps() const {
    return core_->fps;
}

void Hub::setTrace(engine::Trace* trace) {
    core_->trace = trace;
}

engine::Engine& Hub::engine() {
    return *core_->engine;
}

void Hub::useClockTimers() {
    core_->clockTimers = true;
}

void Hub::beforeDueFrame(int64_t frame, double time) {
    Core& c = *core_;
    if (c.frames && c.clockTimers) {
        c.takeTimers(time, frame);
        if (!c.pending.empty()) c.nextDue = std::min(c.nextDue, frame);
    }
    // A frame before the earliest due task: no worker has anything to raise, and every answer
    // raised earlier has been posted already. Most frames end here, with no thread switch.
    if (!c.frames || frame < c.nextDue) return;
    // The answers due by this frame are raised, those with work of their own on their workers,
    // in parallel; then they go to the queue in one order that does not depend on which thread
    // was faster. A worker with no such work due is neither woken nor waited for.
    c.woken.clear();
    c.nextDue = std::numeric_limits<int64_t>::max();
    for (Worker* w : c.workers) {
        if (w->release(frame)) c.woken.push_back(w);
        c.nextDue = std::min(c.nextDue, w->nextUnreleased());
    }
    for (Worker* w : c.woken) w->waitIdle(frame);
    std::vector<Pending> due = c.takeDue(frame);
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        if (a.dueKey != b.dueKey) return a.dueKey < b.dueKey;
        if (a.seq != b.seq) return a.seq < b.seq;
        return a.sub < b.sub;
    });
    c.deliverDue(due);
}

void Hub::holdAnswersForFrameStart() {
    core_->holdForFrameStart = true;
    core_->clockTimers = true;
}

void Hub::beforeWindowFrame(double seconds) {
    Core& c = *core_;
    if (c.frames || !c.holdForFrameStart) return;
    // The frame about to run takes what the workers raised since the last one, what was raised
    // at once for it, and the timers its time reaches, in the order they came.
    const int64_t frame = c.engine->time().frameCount + 1;
    c.takeTimers(c.engine->time().unscaledTime + seconds, frame);
    std::vector<Pending> due = c.takeDue(frame);
    c.deliverDue(due);
}

Standin* Hub::find(const std::string& name) const {
    for (auto it = core_->standins.rbegin(); it != core_->standins.rend(); ++it)
        if ((*it)->name() == name) return *it;
    return nullptr;
}

void Hub::trace(const std::string& kind, const Fields& fields) {
    if (core_->trace) core_->trace->write(kind, fields);
}

}  // namespace standins
