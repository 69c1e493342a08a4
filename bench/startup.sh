#!/usr/bin/env bash
# Start-up and memory of the game against a bare Qt program, side by side
# under one Xvfb of 1920 x 1080, where the game zooms itself by 1.5: the bare
# program is drawn at that scale factor too.
#
# The bare program (StartupBare.cpp) shows windows of the sizes the game
# shows, learnt from the game's first run, each a main window with a menu
# bar and nothing else: start-up is each program's wall time to its start
# window mapped (its first expose, which the figure is judged by) and to it
# painted on screen (also given against a plain window with no text at all,
# which never sets up a font); peak memory
# is its largest resident size once its second window, the game's with the
# first board, has been painted. What any Qt program pays to show windows of
# those sizes (its libraries, the display connection, a backing store a
# window) is in both; the rest is the game's own.
#
# Prints each median and the ratios, and what the zoom costs the game's
# start (the game with its zoom chosen, against the same game told
# VELMORA_ZOOM=1). RUNS sets the number of starts of each (9).
set -euo pipefail
build=${1:-build}
runs=${RUNS:-9}
unset QT_QPA_PLATFORM
game="$build/startup_velmora"
bare="$build/startup_bare"

elapsed() { # prints the wall time in ms of one start of $@
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
}

median() {
    printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"
}

body() {
    # The game's window sizes, which the bare program's windows are given;
    # the run also warms the caches.
    local windows start board
    windows=$("$game" --game 2>/dev/null | sed -n 's/^windows //p')
    read -r start board <<<"$windows"
    if [ -z "$board" ]; then
        echo "startup: the game did not show its windows" >&2
        return 1
    fi
    local sizes=(--start "$start" --board "$board")
    elapsed "$bare" "${sizes[@]}" >/dev/null
    # Taken in turn, so that both meet the same load on the machine.
    local bare_times=() plain_times=() game_times=() unzoomed_times=() told_times=() bare_memory=() game_memory=()
    local bare_mapped=() game_mapped=()
    for _ in $(seq "$runs"); do
        bare_times+=("$(QT_SCALE_FACTOR=$ZOOM elapsed "$bare" "${sizes[@]}")")
        plain_times+=("$(QT_SCALE_FACTOR=$ZOOM elapsed "$bare" --plain "${sizes[@]}")")
        game_times+=("$(elapsed "$game")")
        unzoomed_times+=("$(VELMORA_ZOOM=1 elapsed "$game")")
        told_times+=("$(VELMORA_ZOOM=$ZOOM elapsed "$game")")
        bare_mapped+=("$(QT_SCALE_FACTOR=$ZOOM elapsed "$bare" --mapped "${sizes[@]}")")
        game_mapped+=("$(elapsed "$game" --mapped)")
    done
    for _ in 1 2 3 4 5; do
        bare_memory+=("$(QT_SCALE_FACTOR=$ZOOM "$bare" --game "${sizes[@]}" 2>/dev/null | tail -n 1)")
        game_memory+=("$("$game" --game 2>/dev/null | tail -n 1)")
    done
    local tb tp tg tu tt mb mg mapb mapg
    mapb=$(median "${bare_mapped[@]}")
    mapg=$(median "${game_mapped[@]}")
    tb=$(median "${bare_times[@]}")
    tp=$(median "${plain_times[@]}")
    tg=$(median "${game_times[@]}")
    tu=$(median "${unzoomed_times[@]}")
    tt=$(median "${told_times[@]}")
    mb=$(median "${bare_memory[@]}")
    mg=$(median "${game_memory[@]}")
    echo "screen ${SCREEN}, zoom ${ZOOM}; windows of ${start} and ${board} logical pixels"
    echo "start-up to a mapped start window: velmora ${mapg} ms, bare window ${mapb} ms," \
        "ratio $(awk "BEGIN { printf \"%.2f\", $mapg / $mapb }")"
    echo "start-up to a painted start window: velmora ${tg} ms, bare window ${tb} ms, ratio $(awk "BEGIN { printf \"%.2f\", $tg / $tb }")" \
        "(plain window with no text ${tp} ms, ratio $(awk "BEGIN { printf \"%.2f\", $tg / $tp }"))"
    echo "peak memory: velmora ${mg} KB, bare windows ${mb} KB, ratio $(awk "BEGIN { printf \"%.2f\", $mg / $mb }")"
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
