#!/usr/bin/env bash
# Installs what is missing, builds, and runs Smoulder in a window. Extra arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
if [ ! -x build/bin/smoulder ]; then
    echo "run.sh: building Smoulder in build/ (the first build takes a minute or two; later ones only rebuild what changed)" >&2
else
    echo "run.sh: bringing build/ up to date" >&2
fi
scripts/build.sh build
echo "run.sh: starting Smoulder in a window (Esc quits; build/bin/smoulder --help lists the options and keys)" >&2
exec build/bin/smoulder "$@"
