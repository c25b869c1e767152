#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, then an address and
# undefined-behaviour sanitizer build (skip it with SMOULDER_SKIP_SANITIZE=1), a thread-sanitizer
# run of the app's threads (SMOULDER_SKIP_TSAN=1), then a short
# fixed fuzz run of the scenario and scene-file parsers (skip it with SMOULDER_SKIP_FUZZ=1).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
jobs=$(nproc 2>/dev/null || echo 2)

scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")

if [ "${SMOULDER_SKIP_SANITIZE:-0}" != 1 ]; then
  scripts/build.sh build-asan -DSMOULDER_SANITIZE=address,undefined
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"  # D-Bus's buffer in a window on a real display
  (cd build-asan && ctest --output-on-failure -j "$jobs")
fi

# The threads under the thread sanitizer: the app itself in a short window run (real-second
# stand-ins, parallel rasterising), a recorded window session through every scene, and the
# stand-ins' machinery tests. Only those programs are built, which keeps the stage to a few
# minutes on two cores; tests/tsan.supp says why its one suppression is not our fault.
# SMOULDER_SKIP_SANITIZE=1 skips it too.
if [ "${SMOULDER_SKIP_SANITIZE:-0}" != 1 ] && [ "${SMOULDER_SKIP_TSAN:-0}" != 1 ]; then
  if [ ! -f build-tsan/CMakeCache.txt ]; then
    cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSMOULDER_SANITIZE=thread >/dev/null
  fi
  cmake --build build-tsan -j "$jobs" --target smoulder standins_tests app_tests 2>&1 |
    { grep -v -E '^\[ *[0-9]+%\]|^-- |Consolidate compiler' || true; }
  (cd build-tsan && TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/../tests/tsan.supp" \
    ctest --output-on-failure -j "$jobs" -L 'standins|app')
fi

if [ "${SMOULDER_SKIP_FUZZ:-0}" != 1 ]; then
  scripts/fuzz.sh 3000
fi
