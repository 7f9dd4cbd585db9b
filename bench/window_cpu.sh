#!/bin/sh
# CPU of a program in a real window, in cores (CPU seconds per second), beside the floor: the bare
# clear + present program in the same display, run just before it. For machines without a GPU:
# start a virtual display first (Xvfb :99 -screen 0 1920x1080x24 &) and use DISPLAY=:99.
#
#   bench/window_cpu.sh BUILD SECONDS -- [game arguments]
# e.g. bench/window_cpu.sh build/rel 20 -- --screen main_menu
# GW_SETTLE=SECONDS waits that long before the game is measured (default 3): the main menu's title
# picture settles for 14 seconds after it opens, and then the menu is idle.
# GW_PICTURE=1 also measures the floor copying one opaque screen-sized picture a frame: the least
# a frame whose whole picture changes can cost.
# GW_KEYS="a space" presses those keys in the game's window every two seconds while it is measured
# (xdotool): a fight's playback, planned automatically and started again after each turn. The game's
# window is made the floor's size (1600 x 900) before it is measured. The game's own count of frames
# drawn and late ones follows the figures (from its start to its end, so the opening is in it), and
# through llvmpipe on X11 how many were shown in pieces and how much of the screen those covered.
set -eu
build=$1
secs=$2
shift 3
cpu_of() {  # command...: runs it for $secs seconds, prints the CPU cores it used
    "$@" >"$dir/out" 2>/dev/null &
    pid=$!
    sleep "${settle:-3}"  # past start-up and the opening fade
    # Both at the floor's window size: llvmpipe's cost follows the pixels drawn.
    for w in $(xdotool search --pid "$pid" 2>/dev/null); do
        xdotool windowsize "$w" ${GW_W:-1600} ${GW_H:-900} 2>/dev/null || true
    done
    sleep 1
    presser=
    if [ -n "${keys:-}" ]; then
        (while kill -0 "$pid" 2>/dev/null; do
            for w in $(xdotool search --pid "$pid" 2>/dev/null); do
                xdotool windowfocus "$w" 2>/dev/null && xdotool key $keys 2>/dev/null
            done
            sleep 2
        done) >/dev/null &
        presser=$!
    fi
    t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep "$secs"
    t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    [ -n "$presser" ] && kill "$presser" 2>/dev/null
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$t0 $t1 $secs $(getconf CLK_TCK)" | awk '{printf "%.3f", ($2 - $1) / $4 / $3}'
}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
keys=
floor=$(cpu_of "$build/gloamwright_bare_present" $((secs + 10)))
if [ -n "${GW_PICTURE:-}" ]; then
    pic=$(cpu_of "$build/gloamwright_bare_present" $((secs + 10)) picture)
    echo "floor with one picture a frame $pic cores, ratio $(echo "$pic $floor" | awk '{printf "%.1f", $1 / $2}')"
fi
keys=${GW_KEYS:-}
settle=${GW_SETTLE:-3}
game=$(cpu_of "$build/gloamwright" --user-dir "$dir" --windowed --mute --frame-report "$@")
echo "floor $floor cores, game $game cores, ratio $(echo "$game $floor" | awk '{printf "%.1f", $1 / $2}')"
grep -E '^(frames|shown in pieces):' "$dir/out" || true
