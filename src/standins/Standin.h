// The base of every stand-in for an outside service: its name, its worker thread, its steering
// (the delay and the queued `next` answers), and the `sdk` events of its calls and callbacks.
//
// A stand-in implements its platform interface on top of this:
//
//     void PrimaryStandin::load(Format f) {
//         Call c = call("load", {{"format", name(f)}, {"unit", unit}}, name(f), /*online*/ true);
//         answer(c, c.ok() ? Callback{"loaded", fields, [this] { listener->loaded(); }}
//                          : Callback{"load_failed", ...});
//     }
//
// call() decides the answer (a queued `next` answer of OP, else ok after the delay; a failure
// with code `network` for calls that need the network while the device has none, leaving the
// queued answers for the next call made online; a queued refusal's delay, if any, else the
// service's), writes the call's event and, for `raise`,
// throws RaisedError inside the caller. answer() raises the callbacks on the worker once the
// delay is over; a call that hangs never answers.
//
// Calls and steering are main-thread only. A Job runs on the worker thread and must not touch
// the engine or the stand-in's main-thread state: compute there, and change state in the
// callbacks' handlers, which run on the main thread. Destroying a stand-in stops its worker;
// callbacks already posted are then dropped unhandled.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "standins/Hub.h"

namespace standins {

class Worker;

class Standin {
public:
    Standin(engine::Engine& engine, std::string name);
    virtual ~Standin();
    Standin(const Standin&) = delete;
    Standin& operator=(const Standin&) = delete;

    const std::string& name() const { return name_; }
    engine::Engine& engine() { return engine_; }
    Hub& hub() { return hub_; }

    // --- steering (the `sdk` lines)
    void setDelay(Duration d) { delay_ = d; }
    Duration delay() const { return delay_; }
    // Queues the answer to the next call of `key` (see opKey); queued answers go in order.
    void queue(const std::string& key, Result result);
    size_t queued(const std::string& key) const;
    // The next call that the missing network refuses is answered after `d` instead of the
    // delay; queued refusals go in order.
    void queueRefusal(Duration d) { refusals_.push_back(d); }

    // --- calls
    // Decides the answer of a call of OP (ARG), without writing anything.
    Call decide(const std::string& op, const std::string& arg = {}, bool needsNetwork = false);
    // Writes the call's `sdk` event (service, op, then `fields`; "raised": true when it raised)
    // and throws RaisedError when it raised.
    void record(const Call& call, const Fields& fields = Fields::object());
    // decide() then record().
    Call call(const std::string& op, const Fields& fields = Fields::object(), const std::string& arg = {},
              bool needsNetwork = false);
    // Writes a call event that is not steered (calls answering inside the call carry their answer).
    void event(const std::string& op, const Fields& fields = Fields::object());

    // --- answers
    // Runs `job` on the worker once the call's delay is over; nothing when it hangs or raised.
    void answer(const Call& call, Job job);
    void answer(const Call& call, Callback callback);
    // A callback raised at once from the main thread (a `user` line, a button on the overlay):
    // handled in the next frame (headless) or the next queue drain (window).
    void raiseSoon(Callback callback);
    // Runs `fn` on the main thread `d` from now, as a callback without an event (a banner's
    // refresh timer). Counted as a call for the order of answers.
    void after(Duration d, std::function<void()> fn);

private:
    engine::Engine& engine_;
    Hub& hub_;
    std::shared_ptr<Hub::Core> core_;
    std::string name_;
    Duration delay_;
    std::map<std::string, std::deque<Result>> next_;
    std::deque<Duration> refusals_;
    std::shared_ptr<int> alive_;  // callbacks posted earlier check it before running
    std::unique_ptr<Worker> worker_;

    Call internalCall();
    void schedule(Duration d, Call call, Job job);
};

}  // namespace standins
