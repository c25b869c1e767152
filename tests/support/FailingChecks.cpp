// In every test program a failed engine check (the programmer-error tier) fails the running
// test at the check's place. Each test program compiles this file in, so the handler is in
// place before the first test; a test that provokes a check on purpose catches it with
// coretest::CaughtChecks.
#include <gtest/gtest.h>

#include "engine/core/Check.h"

namespace {
const bool installed = [] {
    engine::setCheckHandler([](const engine::CheckFailure& f) {
        ADD_FAILURE_AT(f.file, f.line)
            << "programmer error: " << f.message << " (check: " << f.condition << ")";
    });
    return true;
}();
}  // namespace
