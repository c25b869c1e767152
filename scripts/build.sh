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
# CMake's progress lines become one line on standard error that updates in place on a terminal
# (elsewhere a line every tenth of the way); everything else (warnings, errors) passes through.
# The build's own status decides (with pipefail the pipeline fails when the build does, whatever
# the filter did).
progress() {
    local tty=0 last=-1
    [ -t 2 ] && tty=1
    while IFS= read -r line; do
        if [[ $line =~ ^\[\ *([0-9]+)%\]\ (.*)$ ]]; then
            local pct=${BASH_REMATCH[1]} what=${BASH_REMATCH[2]}
            if [ "$tty" -eq 1 ]; then
                printf '\r\033[Kbuilding %s: %3d%% %.60s' "$dir" "$pct" "$what" >&2
            elif [ $((pct / 10)) -gt "$last" ]; then
                last=$((pct / 10))
                echo "building $dir: $pct%" >&2
            fi
        elif [[ $line =~ ^--\ |Consolidate\ compiler ]]; then
            :
        else
            [ "$tty" -eq 1 ] && printf '\r\033[K' >&2
            echo "$line"
        fi
    done
    [ "$tty" -eq 1 ] && printf '\r\033[Kbuilding %s: done\n' "$dir" >&2
    return 0
}
status=0
cmake --build "$dir" -j "$jobs" 2>&1 | progress || status=$?
if [ "$status" -ne 0 ]; then
  echo "build.sh: the build in $dir failed (status $status); free disk space: $(df -h --output=avail "$dir" | tail -1 | tr -d ' ')" >&2
  exit "$status"
fi
