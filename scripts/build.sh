#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh [DIR] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
# The progress lines are dropped; the build's own status decides (with pipefail the pipeline
# fails when the build does, whatever the filter did).
status=0
cmake --build "$dir" -j "$jobs" 2>&1 | { grep -v -E '^\[ *[0-9]+%\]|^-- |Consolidate compiler' || true; } || status=$?
if [ "$status" -ne 0 ]; then
  echo "build.sh: the build in $dir failed (status $status); free disk space: $(df -h --output=avail "$dir" | tail -1 | tr -d ' ')" >&2
  exit "$status"
fi
