#!/usr/bin/env bash
# Takes the README's screenshots, docs/screenshots/start.png (the start
# window) and docs/screenshots/board.png (a board, a help card held open),
# from the game installed into a scratch prefix and run under a private Xvfb
# with openbox, in a scratch home.
# Usage: tools/screenshots.sh [build directory, default build]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/drive-game.sh"
need Xvfb xauth mcookie openbox xdotool xwininfo xprop import convert
build=${1:-$top/build}
[ -x "$build/velmora" ] || fail "no game built in $build (make build)"
out=$top/docs/screenshots
work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT
mkdir -p "$out" "$work/home"
cmake --install "$build" --prefix "$work/prefix" --component game >/dev/null
GAME_WRAP=()
start_display "$work"
start_game "$work/prefix/games/velmora" "$work/home" "$work/xdg-data" "$work/game.log"

start=$(wait_window '^Velmora$')
wait_genre_pictures "$start" "$work/screen.png"
# The pointer over a genre picture shows it behind the window.
read -r x y < <(window_origin "$start")
xdotool mousemove --sync $((x + GENRE_FRAME[0] + GENRE_STEP[0] + 70)) $((y + GENRE_FRAME[1] + 45))
sleep 0.5
window_shot "$start" "$out/start.png"

click_in "$start" $((GENRE_FRAME[0] + GENRE_STEP[0] + 70)) $((GENRE_FRAME[1] + 45))
game=$(wait_window '^Velmora +\(')
origin=$(wait_board "$game" "$work/board.png")
read -r sx sy <<<"$origin"
sleep 2
# The first name row's help button held down: the character's card shows.
xdotool mousemove --sync $((sx + 286)) $((sy + 90)) mousedown 1
sleep 1
window_shot "$game" "$out/board.png"
xdotool mouseup 1
echo "wrote $out/start.png and $out/board.png"
