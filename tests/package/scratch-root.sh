#!/usr/bin/env bash
# The Debian package unpacked into a scratch root (dpkg-deb -x) runs as it
# is: started under Xvfb with its home and data directories in scratch
# folders and its content directory read-only, it shows its start window
# with the genre pictures, lays out a board from its word list, and writes
# velmora.ini into the player's data directory, not beside the program.
# Arguments: the .deb, a scratch folder.
set -euo pipefail
. "$(dirname "$0")/../../tools/drive-game.sh"
need dpkg-deb Xvfb xauth mcookie openbox xdotool xwininfo xprop import convert
deb=$1
work=$2
[ -f "$deb" ] || fail "no package at $deb"

writable_again "$work" 2>/dev/null
rm -rf "$work"
mkdir -p "$work"
root=$work/root
dpkg-deb -x "$deb" "$root"
exe=$root/usr/games/velmora
content=$root/usr/share/velmora
[ -x "$exe" ] || fail "the package has no usr/games/velmora"
[ -f "$content/velmora.dat" ] || fail "the package has no usr/share/velmora/velmora.dat"
home=$work/home
data=$work/xdg-data # not there yet: the game makes it
mkdir -p "$home"

start_display "$work"
read_only_content "$content"
start_game "$exe" "$home" "$data" "$work/game.log"
trap 'stop_started; writable_again "$content"' EXIT

# The start window, with the genre pictures in their frames.
start=$(wait_window '^Velmora$')
read -r x0 y0 < <(window_origin "$start")
wait_genre_pictures "$start" "$work/start.png"
echo "start window shown at $x0,$y0 with its six genre pictures"
# The desktop ties the window to the package's menu entry by its class.
class=$(xprop -id "$start" WM_CLASS)
game_entry=$(ls "$root"/usr/share/applications/*.desktop | grep -v '\.Parole\.desktop$')
wmclass=$(sed -n 's/^StartupWMClass=//p' "$game_entry")
[[ $class == *\"$wmclass\"* ]] || fail "the window's class ($class) is not the entry's $wmclass"

# A name typed and the focus moved away: the settings are saved.
click_in "$start" "${NAME_BOX[@]}"
xdotool key --clearmodifiers ctrl+a type --delay 50 pippo
xdotool key Tab
for n in $(seq 50); do
    [ -f "$data/velmora/velmora.ini" ] && break
    sleep 0.1
done
[ -f "$data/velmora/velmora.ini" ] || fail "no velmora.ini in the player's data directory $data/velmora"
printf 'Nome=PIPPO\r\nSuono=-1\r\n' | cmp -s - "$data/velmora/velmora.ini" ||
    fail "velmora.ini holds: $(od -c "$data/velmora/velmora.ini")"
[ ! -e "$content/velmora.ini" ] || fail "velmora.ini was written beside the program"
[ "$(stat -c %a "$data/velmora")" = 700 ] || fail "the data directory is not the player's alone"
echo "velmora.ini written to the player's data directory: $(tr -d '\r' <"$data/velmora/velmora.ini" | tr '\n' ' ')"

# A genre chosen: the game window lays out a board from the word list, its
# letters drawn in the letter colour.
click_in "$start" $((GENRE_FRAME[0] + GENRE_FRAME[2] / 2)) $((GENRE_FRAME[1] + GENRE_FRAME[3] / 2))
game=$(wait_window '^Velmora +\(')
wait_board "$game" "$work/board.png" >/dev/null
letters=$(colour_count "$work/board.png" 'rgb(1,0,0)')
[ "$letters" -gt 200 ] || fail "no letters on the board ($letters letter pixels in $work/board.png)"
echo "board laid out from the word list ($letters letter pixels)"
[ -z "$(ls -A "$content" | grep -i -e '\.ini$' -e '\.sco$' -e '\.tmp')" ] || fail "files written beside the program"
kill "$GAME_PID"
echo "PASS"
