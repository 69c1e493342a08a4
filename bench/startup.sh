#!/usr/bin/env bash
# Start-up and memory of the game against a bare Qt window with a menu bar,
# side by side under one Xvfb: prints each median and the ratios.
set -euo pipefail
build=${1:-build}
runs=${RUNS:-9}
unset QT_QPA_PLATFORM
game="$build/startup_velmora"
bare="$build/startup_bare"

measure() { # prints the median wall time in ms of $runs starts of $1
    local times=()
    for _ in $(seq "$runs"); do
        local t0 t1
        t0=$(date +%s%N)
        "$1" >/dev/null 2>&1
        t1=$(date +%s%N)
        times+=($(((t1 - t0) / 1000000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

run() {
    "$1" --game 2>/dev/null | tail -n 1
}

body() {
    measure "$bare" >/dev/null # warm the caches
    local tb tg mb mg
    tb=$(measure "$bare")
    tg=$(measure "$game")
    mb=$(run "$bare")
    mg=$(run "$game")
    echo "start-up: velmora ${tg} ms, bare window ${tb} ms, ratio $(awk "BEGIN { printf \"%.2f\", $tg / $tb }")"
    echo "peak memory: velmora ${mg} KB, bare window ${mb} KB, ratio $(awk "BEGIN { printf \"%.2f\", $mg / $mb }")"
}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"
fi
body
