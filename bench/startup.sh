#!/usr/bin/env bash
# Start-up and memory of the game against a bare Qt window with a menu bar,
# side by side under one Xvfb: prints each median and the ratios.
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
    local bare_times=() game_times=() bare_memory=() game_memory=()
    for _ in $(seq "$runs"); do
        bare_times+=("$(elapsed "$bare")")
        game_times+=("$(elapsed "$game")")
    done
    for _ in 1 2 3; do
        bare_memory+=("$(run "$bare")")
        game_memory+=("$(run "$game")")
    done
    local tb tg mb mg
    tb=$(median "${bare_times[@]}")
    tg=$(median "${game_times[@]}")
    mb=$(median "${bare_memory[@]}")
    mg=$(median "${game_memory[@]}")
    echo "start-up: velmora ${tg} ms, bare window ${tb} ms, ratio $(awk "BEGIN { printf \"%.2f\", $tg / $tb }")"
    echo "peak memory: velmora ${mg} KB, bare window ${mb} KB, ratio $(awk "BEGIN { printf \"%.2f\", $mg / $mb }")"
}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"
fi
body
