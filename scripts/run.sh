#!/usr/bin/env bash
# Installs what is missing, builds, and runs Smoulder in a window. Extra arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
scripts/build.sh build
exec build/bin/smoulder "$@"
