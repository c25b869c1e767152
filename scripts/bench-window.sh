#!/usr/bin/env bash
# A player's costs, measured on the release build in a real window: time to the first frame, a
# scene switch, the idle menu's share of a core, peak memory of a 30-second session, and the
# frame rate of a renderer that claims vsync without waiting. Uses the machine's display when
# DISPLAY is set, else starts a virtual X server (installing it and xdotool when missing).
# Usage: scripts/bench-window.sh [path/to/smoulder]   (default: builds build/ and runs it)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

need=()
command -v xdotool >/dev/null || need+=(xdotool)
if [ -z "${DISPLAY:-}" ] && ! command -v Xvfb >/dev/null; then need+=(xvfb); fi
if [ ${#need[@]} -gt 0 ]; then
    echo "bench-window: installing ${need[*]}" >&2
    if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

if [ $# -ge 1 ]; then
    app="$1"
else
    scripts/setup-deps.sh
    scripts/build.sh build >&2  # optimised (RelWithDebInfo), as scripts/run.sh builds it
    app="$root/build/bin/smoulder"
fi

work="$(mktemp -d)"
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 93 -1 60); do [ -e "/tmp/.X$n-lock" ] || break; done
    Xvfb ":$n" -screen 0 1280x2048x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
fi
# No sound card is needed: the mix goes to SDL's dummy device unless one is set. SDL's software
# renderer says it waits for vsync and does not: the pacing figure is the loop's own.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" SDL_RENDER_DRIVER="${SDL_RENDER_DRIVER:-software}"

# One window session: ARGS after the size; leaves the log in $work/log and peak RSS (kB) in
# $work/peak, and the CPU ticks of the process at two marks in $work/ticks.
session() {
    local size=$1 seconds=$2 script=$3
    rm -f "$work/log" "$work/peak" "$work/ticks"
    "$app" --window "$size" --seconds "$seconds" --data-dir "$work/data" --trace "$work/trace" \
        --log-level info 2>"$work/log" &
    local pid=$!
    $script "$pid" &
    local driver=$!
    local peak=0
    while kill -0 "$pid" 2>/dev/null; do
        local hwm
        hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
        [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
        sleep 0.2
    done
    wait "$pid" || { echo "bench-window: the app failed:" >&2; cat "$work/log" >&2; exit 1; }
    wait "$driver" 2>/dev/null || true
    echo "$peak" >"$work/peak"
}

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Clicks at a point given in 540x960 layout pixels, scaled to the window.
tap() {
    local wid=$1 x=$2 y=$3
    read -r w h < <(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {split($2, a, "x"); print a[1], a[2]}')
    xdotool mousemove --window "$wid" $((x * w / 540)) $((y * h / 960)) click 1
}

# Sits on the idle menu for 10 s (ticks before and after), then picks the pipe and its first brand.
idle_then_switch() {
    local pid=$1 wid=""
    sleep 1  # leave the display to the app while it starts
    for _ in $(seq 100); do
        wid=$(xdotool search --pid "$pid" --name Smoulder 2>/dev/null | head -1) && [ -n "$wid" ] && break
        sleep 0.1
    done
    sleep 6  # the splash, then the menu's entrance settles
    # A fresh data folder's first session asks for consent over the menu: answered once, the
    # later sessions (same folder) go straight to the menu.
    if [ ! -e "$work/answered" ]; then
        tap "$wid" 155 686  # Reject all
        touch "$work/answered"
        sleep 1
    fi
    { date +%s.%N; ticks "$pid"; } >>"$work/ticks"
    sleep 10
    { date +%s.%N; ticks "$pid"; } >>"$work/ticks"
    tap "$wid" 158 563  # Pipe
    sleep 1.5
    tap "$wid" 270 368  # the first pipe
}

clk=$(getconf CLK_TCK)

# SVG rasters are kept between runs: the first session starts cold, the second finds them.
export XDG_CACHE_HOME="$work/cache"
figures() {
    start_ms=$(sed -n 's/.*first frame shown \([0-9]*\) ms after start.*/\1/p' "$work/log" | head -1)
    switch_ms=$(sed -n 's/.*scene switch shown in \([0-9]*\) ms.*/\1/p' "$work/log" | tail -1)
    fps=$(sed -n 's/.*window: [0-9]* frames ([0-9]* drawn) in [0-9]* s, \([0-9.]*\) a second.*/\1/p' "$work/log" | tail -1)
    p99=$(sed -n 's/.*frame interval p99 \([0-9.]*\) ms.*/\1/p' "$work/log" | tail -1)
    idle=$(awk -v clk="$clk" 'NR==1 {t0=$1} NR==2 {c0=$1} NR==3 {t1=$1} NR==4 {c1=$1}
        END { if (t1 > t0) printf "%.1f", 100 * (c1 - c0) / clk / (t1 - t0); else print "?" }' "$work/ticks")
    peak=$(( $(cat "$work/peak") / 1024 ))
}

session 540x960 30 idle_then_switch
figures
echo "540x960, first run: first frame ${start_ms:-?} ms, scene switch ${switch_ms:-?} ms, idle menu ${idle} % of a core," \
    "peak ${peak} MB over 30 s, ${fps:-?} frames a second"

# Start: the median of five short runs, the rasters already kept.
starts=()
for _ in 1 2 3 4 5; do
    "$app" --window 540x960 --seconds 0.3 --data-dir "$work/data" --log-level info 2>&1 >/dev/null |
        sed -n 's/.*first frame shown \([0-9]*\) ms after start.*/\1/p' >>"$work/starts"
done
median_start=$(sort -n "$work/starts" | awk '{v[NR]=$1} END {print v[int((NR + 1) / 2)]}')

session 540x960 30 idle_then_switch
figures
start_ms=$median_start
renderer=$(grep -o 'renderer [a-z0-9_]*' "$work/log" | head -1 || true)
echo "540x960, next run: first frame ${start_ms:-?} ms (median of 5), scene switch ${switch_ms:-?} ms, idle menu ${idle} % of a core," \
    "peak ${peak} MB over 30 s, ${fps:-?} frames a second (interval p99 ${p99:-?} ms) ${renderer:+($renderer)}"
small=("$start_ms" "$switch_ms" "$idle" "$peak" "$fps")

for run in first next; do
    session 1080x1920 30 idle_then_switch
    figures
    echo "1080x1920, $run run: first frame ${start_ms:-?} ms, scene switch ${switch_ms:-?} ms, peak ${peak} MB over 30 s," \
        "${fps:-?} frames a second"
done

# Growth under ads: a long session with the banner, the medium rectangle and an interstitial all
# on screen. The pipe's scene opens behind an interstitial (closed once its button comes); drawing
# until the tobacco is used up brings the medium rectangle and the next interstitial, left up.
# RSS is sampled from minute 1 to the end; the slope is a least-squares fit, per 10 minutes.
growth_minutes=${BENCH_WINDOW_GROWTH_MINUTES:-10}
ads_up() {
    local pid=$1 wid=""
    sleep 1
    for _ in $(seq 100); do
        wid=$(xdotool search --pid "$pid" --name Smoulder 2>/dev/null | head -1) && [ -n "$wid" ] && break
        sleep 0.1
    done
    sleep 6
    tap "$wid" 158 563  # Pipe
    sleep 1.5
    tap "$wid" 270 368  # the first pipe, behind the first interstitial
    sleep 6.5
    tap "$wid" 470 152  # its close button
    sleep 1
    local shown
    for _ in $(seq 60); do
        shown=$(grep -c '"text":"\(Admob_int\|Showing interstitial\)"' "$work/trace" || true)
        [ "${shown:-0}" -ge 2 ] && break
        xdotool mousemove --window "$wid" $((270 * $(w_of "$wid") / 540)) $((775 * $(h_of "$wid") / 960)) \
            mousedown 1 sleep 1.5 mouseup 1 sleep 1.5  # draw, breathe out
    done
    date +%s >"$work/ads_up"
}
w_of() { xdotool getwindowgeometry "$1" | awk '/Geometry/ {split($2, a, "x"); print a[1]}'; }
h_of() { xdotool getwindowgeometry "$1" | awk '/Geometry/ {split($2, a, "x"); print a[2]}'; }
growth_session() {
    rm -f "$work/trace" "$work/ads_up" "$work/rss"
    "$app" --window 540x960 --seconds $((growth_minutes * 60 + 120)) --data-dir "$work/data" \
        --trace "$work/trace" --log-level info 2>"$work/log" &
    local pid=$!
    ads_up "$pid"
    local t0
    t0=$(cat "$work/ads_up")
    while kill -0 "$pid" 2>/dev/null; do
        local now
        now=$(date +%s)
        [ $((now - t0)) -ge $((growth_minutes * 60)) ] && break
        echo "$((now - t0)) $(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")" >>"$work/rss"
        sleep 10
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # minute 1's and the last sample's RSS, and the fitted slope from minute 1 on, in MB
    read -r rss1 rss_end growth < <(awk -v span=$((growth_minutes * 60)) '$1 >= 60 {
            n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2; if (n == 1) first = $2; last = $2 }
        END { if (n < 2) { print "? ? ?"; exit }
              slope = (n * sxy - sx * sy) / (n * sxx - sx * sx)
              g = slope * 600 / 1024; if (g > -0.05 && g < 0.05) g = 0  # no "-0.0"
              printf "%.0f %.0f %.1f\n", first / 1024, last / 1024, g }' "$work/rss")
}
growth_session
echo "540x960, banner + medium rectangle + interstitial for ${growth_minutes} min: RSS ${rss1} MB at minute 1," \
    "${rss_end} MB at the end, growth ${growth} MB per 10 min"

echo "window: start ${small[0]:-?} ms, switch ${small[1]:-?} ms, idle ${small[2]} % of a core, peak ${small[3]} MB, pacing ${small[4]:-?} fps, growth ${growth} MB per 10 min"
# More than 5 MB between minute 1 and the end is a leak, whatever else the figures say.
if [ "$rss1" != "?" ] && [ $((rss_end - rss1)) -gt 5 ]; then
    echo "bench-window: RSS grew $((rss_end - rss1)) MB under ads (at most 5)" >&2
    exit 1
fi
