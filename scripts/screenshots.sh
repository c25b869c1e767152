#!/usr/bin/env bash
# Writes PNGs of the menu, the smoking and vape scenes, the rolling workshop and the gadget
# collection (its category and item grids, a lit lighter, a held taser and trimmer, the colour
# picker, the battery warning) into out/screenshots/ by running the app headless over the
# scenario files in tools/screenshots/. Usage: scripts/screenshots.sh [path/to/smoulder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if [ $# -eq 0 ]; then
    scripts/setup-deps.sh
    scripts/build.sh build
fi
app="${1:-$root/build/bin/smoulder}"
mkdir -p out/screenshots
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
status=0
for scn in tools/screenshots/*.scn; do
    data="$(mktemp -d)"
    if ! "$app" --headless --scenario "$scn" --trace /dev/null --data-dir "$data" 2>/dev/null; then
        echo "screenshots: $scn failed" >&2
        status=1
    fi
    rm -rf "$data"
done
ls out/screenshots
exit $status
