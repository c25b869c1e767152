// The programmer-error tier's handler: the default logs on standard error and goes on.
#include "engine/core/Check.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex handlerMutex;
// Built on first use, so a check that fails during static initialisation still finds it
// constructed. It returns a reference to shared state, so callers hold handlerMutex while they use
// it.
CheckHandler& handler() {
    static CheckHandler h;
    return h;
}

void logFailure(const CheckFailure& f) {
    std::fprintf(stderr, "%s:%d: programmer error: %s (check: %s)\n", f.file, f.line, f.message.c_str(),
                 f.condition);
}
}  // namespace

CheckHandler setCheckHandler(CheckHandler replacement) {
    std::lock_guard lock(handlerMutex);
    CheckHandler previous = std::move(handler());
    handler() = std::move(replacement);
    return previous;
}

bool checkFailed(const char* file, int line, const char* condition, std::string message) {
    CheckFailure failure{file, line, condition, std::move(message)};
    CheckHandler current;
    {
        std::lock_guard lock(handlerMutex);
        // Copied under the lock and called after its release, so a handler may call
        // setCheckHandler or fail a check itself without deadlocking.
        current = handler();
    }
    if (current)
        current(failure);
    else
        logFailure(failure);
    return false;
}

}  // namespace engine
