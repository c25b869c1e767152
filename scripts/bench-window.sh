#!/usr/bin/env bash
# A player's costs, measured on the release build in a real window: time to the first frame, a
# scene switch, the idle menu's share of a core, peak memory of a 30-second session, and the
# frame rate of a renderer that claims vsync without waiting; then each scene at its busiest
# (frame work and pacing at 540x960 and 1080x1920), the animated scenes left untouched (share
# of a core), the interstitial ad's first frame, and the start after a 1080x1920 session. Uses the machine's display when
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
    rm -f "$work/log" "$work/peak" "$work/ticks" "$work/frames" "$work/marks" "$work/exec"
    # The clock just before exec, so the start counts the dynamic loader too.
    sh -c 'date +%s.%N >"$0"; exec "$@"' "$work/exec" "$app" --window "$size" --seconds "$seconds" \
        --data-dir "$work/data" --trace "$work/trace" --frame-times "$work/frames" "${extra[@]}" --log-level info 2>"$work/log" &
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

extra=()  # more app options for the next sessions
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
mark() { date +%s.%N >>"$work/marks"; }  # the busy span's start, then its end

# Milliseconds from exec to the end of the first presented frame (the frame times file: wall
# clock at the frame's start, its work in ms, drawn, a scene's first).
exec_to_first_frame() {
    awk -v t0="$(cat "$work/exec")" '$3 == 1 {printf "%d", ($1 - t0) * 1000 + $2; exit}' "$work/frames"
}
# Frame work median and p99 and the frame interval p99 (ms) of the frames between the two marks.
span_figures() {
    read -r t0 t1 < <(paste -sd' ' "$work/marks")
    awk -v t0="$t0" -v t1="$t1" '$1 >= t0 && $1 <= t1 {
            w[++n] = $2; if (last) iv[++m] = ($1 - last) * 1000; last = $1 }
        function sort(a, k,   i, j, t) { for (i = 2; i <= k; i++) { t = a[i]; for (j = i - 1; j > 0 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t } }
        END { if (n < 2) { print "? ? ?"; exit }
              sort(w, n); sort(iv, m)
              printf "%.1f %.1f %.1f\n", w[int((n + 1) / 2)], w[int((n - 1) * 0.99) + 1], iv[int((m - 1) * 0.99) + 1] }' "$work/frames"
}
# Share of a core between the two marks.
span_cpu() {
    awk -v clk="$clk" 'NR==1 {t0=$1} NR==2 {c0=$1} NR==3 {t1=$1} NR==4 {c1=$1}
        END { if (t1 > t0) printf "%.1f", 100 * (c1 - c0) / clk / (t1 - t0); else print "?" }' "$work/ticks"
}
window_of() {
    local pid=$1 wid=""
    for _ in $(seq 100); do
        wid=$(xdotool search --pid "$pid" --name Smoulder 2>/dev/null | head -1) && [ -n "$wid" ] && break
        sleep 0.1
    done
    echo "$wid"
}
# Holds the pointer down at a layout point for S seconds, moving it to each point after it in turn.
hold() {
    local wid=$1 seconds=$2 x=$3 y=$4
    shift 4
    read -r w h < <(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {split($2, a, "x"); print a[1], a[2]}')
    xdotool mousemove --window "$wid" $((x * w / 540)) $((y * h / 960)) mousedown 1
    if [ $# -eq 0 ]; then
        sleep "$seconds"
    else
        local steps=$(($# / 2)) px py
        while [ $# -ge 2 ]; do
            px=$1 py=$2
            shift 2
            xdotool mousemove --window "$wid" $((px * w / 540)) $((py * h / 960))
            sleep "$(awk -v s="$seconds" -v n="$steps" 'BEGIN {print s / n}')"
        done
    fi
    xdotool mouseup 1
}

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
    start_ms=$(exec_to_first_frame)
    switch_ms=$(sed -n 's/.*click to scene shown in \([0-9]*\) ms.*/\1/p' "$work/log" | tail -1)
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

# Start, from exec to the first frame on screen, of a short run with the rasters already kept.
start_once() {
    sh -c 'date +%s.%N >"$0"; exec "$@"' "$work/exec" "$app" --window 540x960 --seconds 0.3 \
        --data-dir "$work/data" --frame-times "$work/frames" >/dev/null 2>&1
    exec_to_first_frame
}
# The median of five.
for _ in 1 2 3 4 5; do
    start_once >>"$work/starts"
    echo >>"$work/starts"
done
median_start=$(sort -n "$work/starts" | awk 'NF {v[++n]=$1} END {print v[int((n + 1) / 2)]}')

session 540x960 30 idle_then_switch
figures
start_ms=$median_start
renderer=$(grep -o 'renderer [a-z0-9_]*' "$work/log" | head -1 || true)
echo "540x960, next run: first frame ${start_ms:-?} ms from exec (median of 5), click to scene ${switch_ms:-?} ms, idle menu ${idle} % of a core," \
    "peak ${peak} MB over 30 s, ${fps:-?} frames a second (interval p99 ${p99:-?} ms) ${renderer:+($renderer)}"
small=("$start_ms" "$switch_ms" "$idle" "$peak" "$fps")

for run in first next; do
    session 1080x1920 30 idle_then_switch
    figures
    echo "1080x1920, $run run: first frame ${start_ms:-?} ms from exec, click to scene ${switch_ms:-?} ms, peak ${peak} MB over 30 s," \
        "${fps:-?} frames a second"
done
large=("$start_ms" "$switch_ms" "$peak" "$fps")
# The rasters as a 1080x1920 session left them: does the next ordinary start still find its own?
next_start=$(start_once)

# Each scene at its busiest, started on it (--scene), rasters kept. The drivers mark the busy
# span; the frame times give its frame work and pacing.
smoking_busy() {  # drawing on the cigarette, then the exhale
    local wid
    wid=$(window_of "$1")
    sleep 4
    mark
    hold "$wid" 3 270 775
    sleep 1.5
    mark
}
vape_busy() {  # three quick puffs and their clouds
    local wid
    wid=$(window_of "$1")
    sleep 4
    mark
    for _ in 1 2 3; do
        hold "$wid" 0.5 270 776
        sleep 0.15
    done
    sleep 2.5
    mark
}
# The menu's full-screen ad comes at most every 30 s, when a product is picked: past that, the
# pipe and its first brand.
ad_moment() {
    local wid
    wid=$(window_of "$1")
    sleep 33
    tap "$wid" 158 563  # Pipe
    sleep 1.5
    tap "$wid" 270 368  # the first pipe
}
rolling_busy() {  # dragging tobacco from the pouch over the paper, back and forth
    local wid
    wid=$(window_of "$1")
    sleep 4
    mark
    # Out of the pouch, then sweeps over the paper in small steps, as a finger moves.
    local path
    path=$(awk 'BEGIN { for (i = 0; i <= 20; i++) printf "%d %d ", 146 + i * 6, 700 - i * 14
                        for (i = 0; i < 80; i++) printf "%d %d ", 270 + 160 * sin(i / 6), 400 + 30 * cos(i / 4) }')
    # shellcheck disable=SC2086
    hold "$wid" 5 146 710 $path
    mark
}
gadgets_busy() {  # a taser held
    local wid
    wid=$(window_of "$1")
    sleep 5  # the collection's splash
    tap "$wid" 270 490  # Tasers
    sleep 1
    tap "$wid" 120 320  # Night patrol
    sleep 1.5
    mark
    hold "$wid" 3 270 600
    mark
}
# Untouched: the animated scenes' share of a core over 8 s after they settle.
idle_cost() {
    local pid=$1
    window_of "$pid" >/dev/null
    sleep 4
    { date +%s.%N; ticks "$pid"; } >>"$work/ticks"
    sleep 8
    { date +%s.%N; ticks "$pid"; } >>"$work/ticks"
}
scene_index() { case $1 in rolling) echo 1 ;; smoking) echo 2 ;; gadgets) echo 3 ;; vape) echo 4 ;; esac; }
ad_ms="?"
for size in 540x960 1080x1920; do
    worst_p99=0 worst_scene="" idle_worst=0
    for scene in smoking vape rolling gadgets; do
        extra=(--scene "$(scene_index "$scene")")
        session "$size" 16 "${scene}_busy"
        read -r median p99 pace < <(span_figures)
        echo "$size, $scene at its busiest: frame work median ${median} ms, p99 ${p99} ms, frame interval p99 ${pace} ms"
        if awk -v a="$p99" -v b="$worst_p99" 'BEGIN {exit !(a + 0 > b + 0)}'; then worst_p99=$p99 worst_scene=$scene; fi
    done
    if [ "$size" = 540x960 ]; then
        extra=()
        session 540x960 40 ad_moment
        # The ad is asked for on the frame that logs it and opens within a second, after the
        # switch's own frames: its first frame is the costliest drawn frame of that second.
        asked=$(grep '"text":"show int ad"' "$work/trace" | tail -1 | sed -n 's/.*"frame":\([0-9]*\).*/\1/p' || true)
        [ -n "$asked" ] && [ "$asked" -gt 600 ] && ad_ms=$(awk -v f="$asked" 'NR > f + 3 && NR <= f + 60 && $3 == 1 && $2 > m {m = $2}
            END {if (m) printf "%.1f", m; else print "?"}' "$work/frames")
        echo "540x960, the interstitial opening over the smoking scene: its first frame ${ad_ms} ms of work"
    fi
    for scene in smoking rolling; do
        extra=(--scene "$(scene_index "$scene")")
        session "$size" 14 idle_cost
        c=$(span_cpu)
        echo "$size, $scene untouched: ${c} % of a core"
        if awk -v a="$c" -v b="$idle_worst" 'BEGIN {exit !(a + 0 > b + 0)}'; then idle_worst=$c; fi
    done
    extra=()
    if [ "$size" = 540x960 ]; then small_busy=("$worst_p99" "$worst_scene"); fi
    echo "render: $size worst p99 ${worst_p99} ms (${worst_scene}), idle animated ${idle_worst} % of a core"
done

# Growth under ads: a long session with the banner, the medium rectangle and an interstitial all
# on screen. The pipe's scene opens behind an interstitial (closed once its button comes); drawing
# until the tobacco is used up brings the medium rectangle and the next interstitial, left up.
# RSS is sampled from minute 1 to the end; the slope is a least-squares fit, per 10 minutes.
growth_minutes=${BENCH_WINDOW_GROWTH_MINUTES:-10}
ads_up() {
    local pid=$1 wid shown
    wid=$(window_of "$pid")
    sleep 6
    tap "$wid" 158 563  # Pipe
    sleep 1.5
    tap "$wid" 270 368  # the first pipe, behind the first interstitial
    sleep 6.5
    tap "$wid" 470 152  # its close button
    sleep 1
    for _ in $(seq 60); do
        shown=$(grep -c '"text":"\(Admob_int\|Showing interstitial\)"' "$work/trace" || true)
        [ "${shown:-0}" -ge 2 ] && break
        hold "$wid" 1.5 270 775  # draw, then breathe out
        sleep 1.5
    done
    date +%s >"$work/ads_up"
}
growth_session() {
    rm -f "$work/trace" "$work/ads_up" "$work/rss"
    "$app" --window 540x960 --seconds $((growth_minutes * 60 + 120)) --data-dir "$work/data" \
        --trace "$work/trace" --log-level info 2>"$work/log" &
    local pid=$! t0 now
    ads_up "$pid"
    t0=$(cat "$work/ads_up")
    while kill -0 "$pid" 2>/dev/null; do
        now=$(date +%s)
        [ $((now - t0)) -ge $((growth_minutes * 60)) ] && break
        echo "$((now - t0)) $(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")" >>"$work/rss"
        sleep 10
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # minute 1's and the last sample's RSS, and the fitted slope from minute 1 on, in MB
    read -r rss1 rss_end growth < <(awk '$1 >= 60 {
            n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2; if (n == 1) first = $2; last = $2 }
        END { if (n < 2) { print "? ? ?"; exit }
              slope = (n * sxy - sx * sy) / (n * sxx - sx * sx)
              g = slope * 600 / 1024; if (g > -0.05 && g < 0.05) g = 0  # no "-0.0"
              printf "%.0f %.0f %.1f\n", first / 1024, last / 1024, g }' "$work/rss")
}
extra=()
growth_session
echo "540x960, banner + medium rectangle + interstitial for ${growth_minutes} min: RSS ${rss1} MB at minute 1," \
    "${rss_end} MB at the end, growth ${growth} MB per 10 min"

echo "window: start ${small[0]:-?} ms, switch ${small[1]:-?} ms, idle ${small[2]} % of a core, peak ${small[3]} MB, pacing ${small[4]:-?} fps, growth ${growth} MB per 10 min"
echo "window 1080x1920: start ${large[0]:-?} ms, switch ${large[1]:-?} ms, peak ${large[2]} MB, pacing ${large[3]:-?} fps"
echo "player: start ${small[0]:-?} ms from exec, click to scene ${small[1]:-?} ms, busiest p99 ${small_busy[0]} ms" \
    "(${small_busy[1]}), ad first frame ${ad_ms} ms, next start after a 1080x1920 session ${next_start:-?} ms"
# More than 5 MB between minute 1 and the end is a leak, whatever else the figures say.
if [ "$rss1" != "?" ] && [ $((rss_end - rss1)) -gt 5 ]; then
    echo "bench-window: RSS grew $((rss_end - rss1)) MB under ads (at most 5)" >&2
    exit 1
fi
