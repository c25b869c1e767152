// The programmer-error tier: a check of what the code itself must get right (a handle used on
// the wrong component, an object handed to an engine it does not belong to, an index past a
// list the code built), never of what a scene file, a scenario or an outside service supplies.
//
//     if (!SMOULDER_CHECK(&object.engine() == this, "destroy it through its own engine")) return;
//
// A failed check goes to a replaceable handler and the caller then degrades safely (skips the
// call, returns an empty value). The default handler writes one line on standard error and the
// program goes on; the tests install one that fails the running test at the check's place.
// The other tiers: bad data and calls that cannot be made throw engine::Error (Errors.h), which
// the engine catches at the frame boundary and logs; trouble at run time is one log line and a
// usable default; only the app ends the process, at start-up.
#pragma once

#include <functional>
#include <string>

namespace engine {

struct CheckFailure {
    const char* file;
    int line;
    const char* condition;  // as written
    std::string message;    // what is wrong and how to fix it
};

using CheckHandler = std::function<void(const CheckFailure&)>;

// Puts `handler` in place (empty: the default) and returns the one it replaces.
CheckHandler setCheckHandler(CheckHandler handler);

// Hands a failed check to the handler. Returns false, so a check reads as a condition.
bool checkFailed(const char* file, int line, const char* condition, std::string message);

}  // namespace engine

// True when `condition` holds; otherwise reports `message` and is false.
#define SMOULDER_CHECK(condition, message) \
    (static_cast<bool>(condition) || ::engine::checkFailed(__FILE__, __LINE__, #condition, (message)))
