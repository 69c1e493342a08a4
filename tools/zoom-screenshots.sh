#!/usr/bin/env bash
# Screenshots of every window at the game's zoom on the screens it is made
# for: under a private Xvfb with openbox at 1024 x 768, 1600 x 900,
# 1920 x 1080, 2560 x 1440 and 3840 x 2160 (zoom 1, 1.25, 1.5, 2 and 3), the
# start window, a board, a help card held open, the rules, the about window,
# the name's input box, the records window and the end message, each a PNG
# of the whole screen in the output folder (WxH-N-what.png).
# Usage: tools/zoom-screenshots.sh [output folder, default zoom-shots] [build directory, default build]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/drive-game.sh"
need Xvfb xauth mcookie openbox xdotool xwininfo import
out=$(mkdir -p "${1:-zoom-shots}" && cd "${1:-zoom-shots}" && pwd)
build=${2:-$top/build}
[ -x "$build/velmora" ] || fail "no game built in $build (make build)"

# One screen: its size and the zoom the game picks there.
screen_shots() {
    local size=$1 zoom=$2 work x y gx gy start game
    work=$(mktemp -d)
    mkdir -p "$work/home"
    start_display "$work" "$size"
    GAME_WRAP=()
    start_game "$build/velmora" "$work/home" "$work/xdg-data" "$work/game.log"
    # A point of a window's client area, in the game's own pixels, on screen.
    at() { awk -v a="$1" -v z="$zoom" 'BEGIN { printf "%d", a * z }'; }
    shot() {
        sleep "${2:-1.5}"
        import -window root "$out/$size-$1.png"
    }
    start=$(wait_window '^Velmora$')
    sleep 2
    read -r x y < <(window_origin "$start")
    xdotool mousemove --sync $((x + $(at 560))) $((y + $(at 55)))
    shot 1-start
    xdotool click 1
    game=$(wait_window '^Velmora +\(')
    shot 2-board 2.5
    read -r gx gy < <(window_origin "$game")
    xdotool mousemove --sync $((gx + $(at 286))) $((gy + $(at 112))) mousedown 1
    shot 3-help
    xdotool mouseup 1
    sleep 0.5
    xdotool key F1
    shot 4-message
    xdotool key Return
    sleep 0.5
    xdotool key F6
    shot 5-about
    xdotool key Return
    sleep 0.5
    xdotool key F3
    shot 6-inputbox
    xdotool key Escape
    sleep 0.5
    xdotool key alt+o
    sleep 0.5
    xdotool key Return
    shot 7-records
    xdotool key alt+c
    sleep 0.5
    xdotool key F2
    shot 8-end
    xdotool key Return
    stop_started
    rm -rf "$work"
}

for screen in 1024x768:1 1600x900:1.25 1920x1080:1.5 2560x1440:2 3840x2160:3; do
    screen_shots "${screen%%:*}" "${screen##*:}"
done
echo "wrote $out"
