#!/usr/bin/env bash
# Compares two folders of screenshots (scripts/screenshots.sh writes out/screenshots/): for each
# PNG in both, the largest difference of any channel of any pixel, in 0..255. Fails when one is
# past the allowance (default 2: what drawing the same picture a different way may round to,
# a step of blending), or a picture is missing from either folder.
# Usage: scripts/compare-screenshots.sh BEFORE_DIR [AFTER_DIR (default out/screenshots)] [ALLOWED]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
before="${1:?usage: scripts/compare-screenshots.sh BEFORE_DIR [AFTER_DIR] [ALLOWED]}"
after="${2:-$root/out/screenshots}"
allowed="${3:-2}"
command -v compare >/dev/null || { echo "compare-screenshots: needs ImageMagick's compare (apt-get install imagemagick)" >&2; exit 2; }
status=0 worst=0 count=0
for a in "$before"/*.png; do
    name=$(basename "$a")
    b="$after/$name"
    if [ ! -e "$b" ]; then
        echo "$name: missing from $after" >&2
        status=1
        continue
    fi
    # PAE: the peak absolute error over every channel, in the 16-bit quantum ImageMagick reads.
    pae=$(compare -metric PAE "$a" "$b" null: 2>&1 | awk '{print $1}') || true
    diff=$(awk -v p="$pae" 'BEGIN {printf "%d", (p * 255 / 65535) + 0.5}')
    count=$((count + 1))
    [ "$diff" -gt "$worst" ] && worst=$diff
    if [ "$diff" -gt "$allowed" ]; then
        echo "$name: differs by up to $diff (allowed $allowed)" >&2
        status=1
    fi
done
for b in "$after"/*.png; do
    [ -e "$before/$(basename "$b")" ] || { echo "$(basename "$b"): missing from $before" >&2; status=1; }
done
echo "compare-screenshots: $count pictures, largest channel difference $worst (allowed $allowed)"
exit $status
