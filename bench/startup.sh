#!/usr/bin/env bash
# Start-up and memory of the game against a bare Qt window with a menu bar,
# side by side under one Xvfb of 1920 x 1080, where the game zooms itself by
# 1.5: the bare window is drawn at that scale factor too. Prints each median
# and the ratios, and what the zoom costs the game's start (the game with
# its zoom chosen, against the same game told VELMORA_ZOOM=1).
set -euo pipefail
build=${1:-build}
runs=${RUNS:-9}
unset QT_QPA_PLATFORM
game="$build/startup_velmora"
bare="$build/startup_bare"

elapsed() { # prints the wall time in ms of one start of $1
    local t0 t1
    t0=$(date +%s%N)
    "$1" >/dev/null 2>&1
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
}

median() {
    printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"
}

run() {
    "$1" --game 2>/dev/null | tail -n 1
}

body() {
    elapsed "$bare" >/dev/null # warm the caches
    elapsed "$game" >/dev/null
    # Taken in turn, so that both meet the same load on the machine.
    local bare_times=() game_times=() unzoomed_times=() told_times=() bare_memory=() game_memory=()
    for _ in $(seq "$runs"); do
        bare_times+=("$(QT_SCALE_FACTOR=$ZOOM elapsed "$bare")")
        game_times+=("$(elapsed "$game")")
        unzoomed_times+=("$(VELMORA_ZOOM=1 elapsed "$game")")
        told_times+=("$(VELMORA_ZOOM=$ZOOM elapsed "$game")")
    done
    for _ in 1 2 3; do
        bare_memory+=("$(QT_SCALE_FACTOR=$ZOOM run "$bare")")
        game_memory+=("$(run "$game")")
    done
    local tb tg tu tt mb mg
    tb=$(median "${bare_times[@]}")
    tg=$(median "${game_times[@]}")
    tu=$(median "${unzoomed_times[@]}")
    tt=$(median "${told_times[@]}")
    mb=$(median "${bare_memory[@]}")
    mg=$(median "${game_memory[@]}")
    echo "screen ${SCREEN}, zoom ${ZOOM}"
    echo "start-up: velmora ${tg} ms, bare window ${tb} ms, ratio $(awk "BEGIN { printf \"%.2f\", $tg / $tb }")"
    echo "peak memory: velmora ${mg} KB, bare window ${mb} KB, ratio $(awk "BEGIN { printf \"%.2f\", $mg / $mb }")"
    echo "zoom on start: $((tg - tu)) ms (velmora unzoomed ${tu} ms; zoom told by VELMORA_ZOOM ${tt} ms," \
        "so the screen's measure costs $((tg - tt)) ms)"
}

# The screen and the zoom it gives the game.
SCREEN=1920x1080
ZOOM=1.5
# Always on a screen of its own, whatever display the caller has.
if [ -z "${VELMORA_BENCH_XVFB:-}" ]; then
    VELMORA_BENCH_XVFB=1 exec xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$0" "$@"
fi
unset VELMORA_ZOOM QT_SCALE_FACTOR
body
