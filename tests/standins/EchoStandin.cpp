/*
 * Records calls and answers of a small service so that tests can check when and how each answer
 * arrives. A method first registers its call, which yields the steered outcome, then hands over an
 * answer; the handler that runs later appends an entry to the list the test owns. That list and
 * the engine must outlive the service. The spec at the end tells the steering parser which lines
 * the service accepts.
 */
#include "standins/EchoStandin.h"

#include "engine/core/Engine.h"

namespace standinstest {

using standins::Call;
using standins::Callback;
using standins::Fields;

void EchoStandin::answerWith(const Call& c, const std::string& okOp, const std::string& failOp,
                             const std::string& id) {
    std::string op = c.ok() ? okOp : failOp;
    Fields f = {{"id", id}};
    // Code and message join the traced fields for a failure; a success traces its id alone.
    if (!c.ok()) {
        f["code"] = c.code();
        f["message"] = c.message();
    }
    // The handler runs after this function has returned, so it holds copies of what it needs from
    // the call.
    answer(c, Callback{op, f, [this, op, id, code = c.code(), message = c.message()] {
                           heard_.push_back({engine().time().frameCount, name(), op, id, code, message});
                       }});
}

void EchoStandin::ping(const std::string& id) {
    Call c = call("ping", {{"id", id}});
    answerWith(c, "pong", "ping_failed", id);
}

void EchoStandin::work(const std::string& id, std::thread::id* thread) {
    Call c = call("ping", {{"id", id}});
    answer(c, [this, id, thread](standins::Raiser& out) {
        if (thread) *thread = std::this_thread::get_id();  // read after the frame waited for it
        out.raise(Callback{"pong", {{"id", id}}, [this, id] {
                               heard_.push_back({engine().time().frameCount, name(), "pong", id, "", ""});
                           }});
    });
}

void EchoStandin::load(const std::string& format) {
    // The format is passed twice: as a traced field and as the argument that a queued answer such
    // as `next load a` is matched by.
    Call c = call("load", {{"format", format}}, format, /*needsNetwork*/ true);
    answerWith(c, "loaded", "load_failed", format);
}

void EchoStandin::poke() {
    raiseSoon(Callback{"poked", Fields::object(), [this] {
                           heard_.push_back({engine().time().frameCount, name(), "poked", "", "", ""});
                       }});
}

standins::ServiceSpec EchoStandin::spec(const std::string& name) {
    using standins::LineArgs;
    standins::ServiceSpec s;
    s.name = name;
    standins::OpSpec ping;
    ping.name = "ping";
    standins::OpSpec load;
    load.name = "load";
    load.args = {"a", "b"};
    load.codes = {"network", "busy"};
    load.defaultCode = "busy";
    s.ops = {ping, load};
    s.lines.push_back(standins::LineSpec::of<EchoStandin>(
        "user", "user poke|fail", [](LineArgs& a) -> std::function<void(EchoStandin&)> {
            // The words are checked while the scenario is parsed; the function returned here acts
            // when its step runs, so `fail` throws then and not at parsing.
            std::string what = a.word({"poke", "fail"}, "a user action");
            a.end();
            if (what == "poke") return [](EchoStandin& e) { e.poke(); };
            return [](EchoStandin&) { throw engine::Error("there is nothing on screen to act on"); };
        }));
    return s;
}

}  // namespace standinstest
