// A small service for the machinery's tests: `ping ID` answers `pong` or `ping_failed`,
// `load FORMAT` needs the network, and `user poke|fail` is a line of its own.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "standins/Standin.h"

namespace standinstest {

struct Heard {
    int64_t frame;
    std::string service, op, id, code, message;
};

class EchoStandin : public standins::Standin {
public:
    EchoStandin(engine::Engine& engine, std::string name, std::vector<Heard>& heard)
        : Standin(engine, std::move(name)), heard_(heard) {}

    // Throws standins::RaisedError when steered to raise.
    void ping(const std::string& id);
    // `ping` whose answer is worked out on the worker (as a request to a server would be): the
    // same `pong`, from a job rather than a callback made at the call. `thread` (when given) is
    // set to the thread that ran the job.
    void work(const std::string& id, std::thread::id* thread = nullptr);
    void load(const std::string& format);
    void poke();

    static standins::ServiceSpec spec(const std::string& name = "echo");

private:
    std::vector<Heard>& heard_;
    void answerWith(const standins::Call& c, const std::string& okOp, const std::string& failOp,
                    const std::string& id);
};

}  // namespace standinstest
