#!/usr/bin/env bash
# Builds the fuzz targets (build-fuzz/, with clang when it is installed: libFuzzer under the
# address and undefined-behaviour sanitizers) and runs each over its seed corpus, the
# repository's own scenarios and scenes, and the seeds in tests/data/fuzz/ (long names, huge numbers, many uses and children for the scenario and scene readers; the
# remote-configuration answer and the stored consent string: scripts/fuzz.sh [RUNS] (default
# 3000 inputs each).
# New inputs go to build-fuzz/corpus/, never into the repository; a crash leaves its input in
# build-fuzz/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3000}
dir=build-fuzz
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$dir/CMakeCache.txt" ]; then
  compiler=()
  if command -v clang++ >/dev/null; then compiler=(-DCMAKE_CXX_COMPILER=clang++); fi
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSMOULDER_FUZZ=ON \
    -DSMOULDER_SANITIZE=address,undefined "${compiler[@]}" >/dev/null
fi
# The progress lines are dropped; the build's own status decides (under pipefail the pipeline
# fails when the build does, whatever the filter found).
status=0
cmake --build "$dir" -j "$jobs" --target fuzz-scenario fuzz-scene-files fuzz-remote-answer fuzz-consent-string 2>&1 |
  { grep -v -E '^\[ *[0-9]+%\]|^-- |Consolidate compiler' || true; } || status=$?
if [ "$status" -ne 0 ]; then
  echo "fuzz.sh: the build of the fuzz targets in $dir failed (status $status)" >&2
  exit "$status"
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run() {
  local target=$1
  shift
  mkdir -p "$dir/corpus/$target"
  # The filter keeps the summary lines; the target's own status decides, through pipefail.
  (cd "$dir" && "bin/$target" -runs="$runs" -seed=1 -print_final_stats=1 -artifact_prefix="$target-" \
    "corpus/$target" "$@" 2>&1 | { grep -E 'Done|stat::number_of_executed_units|mutation loop|ERROR|SUMMARY' || true; })
}
run fuzz-scenario "$PWD/tests/scenarios" "$PWD/tests/data/runner" "$PWD/tests/data/fuzz/scenario"
run fuzz-scene-files "$PWD/assets/scenes" "$PWD/tests/data/runner-assets/scenes" "$PWD/tests/data/fuzz/scene-files"
run fuzz-remote-answer "$PWD/tests/data/fuzz/remote-answer"
run fuzz-consent-string "$PWD/tests/data/fuzz/consent-string"
