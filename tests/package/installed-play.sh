#!/usr/bin/env bash
# An installed game (cmake --install into a scratch prefix) lays out only
# what it should where it should, and played under Xvfb from outside with
# its content directory read-only, it completes a board and keeps the
# game's result in the player's data directory, not beside the program,
# with the name and the results that an earlier copy kept beside it.
# The installed word list is replaced by one whose names repeat a single
# letter, so that every drop the test makes is right.
# Arguments: the build directory, a scratch folder.
set -euo pipefail
. "$(dirname "$0")/../../tools/drive-game.sh"
need Xvfb xauth mcookie openbox xdotool xwininfo import convert
build=$1
work=$2

writable_again "$work" 2>/dev/null
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --component game >"$work/install.log"
exe=$prefix/games/velmora
content=$prefix/share/velmora
[ -x "$exe" ] || fail "no executable at games/velmora"
[ -f "$content/velmora.dat" ] && [ -f "$content/00.wmf" ] && [ -f "$content/velmora.htm" ] ||
    fail "the content is not in share/velmora"
stray=$(cd "$prefix" && find . -type f | grep -v -E '^\./(games/velmora(-parole)?$|share/(velmora|applications|icons/hicolor|metainfo|mime/packages|man/man6|doc/velmora)/)' || true)
[ -z "$stray" ] || fail "installed outside the game's places: $stray"
echo "installed: $(cd "$prefix" && find . -type f | wc -l) files under games/ and share/"

printf '<>Dragon Ball\r\nx.gif\\OOO\\Uno\r\ny.gif\\OOOO\\Due\r\nz.gif\\OO OO\\Tre\r\n' >"$content/velmora.dat"
# A player's files that an earlier, writable copy kept beside the content:
# the first run copies them into the data directory and leaves them.
printf 'Nome=vecchio\r\nSuono=0\r\n' >"$content/velmora.ini"
printf 'NONNA      3       Digimon\r\n' >"$content/velmora.sco"
cp "$content/velmora.ini" "$work/old.ini"
cp "$content/velmora.sco" "$work/old.sco"
home=$work/home
data=$work/xdg-data
mkdir -p "$home"
start_display "$work"
read_only_content "$content"
start_game "$exe" "$home" "$data" "$work/game.log"
trap 'stop_started; writable_again "$content"' EXIT

start=$(wait_window '^Velmora$')
wait_genre_pictures "$start" "$work/start.png"
click_in "$start" $((GENRE_FRAME[0] + GENRE_FRAME[2] / 2)) $((GENRE_FRAME[1] + GENRE_FRAME[3] / 2))
game=$(wait_window '^Velmora +\(')
placed=$(fill_board "$game" "$work/board.png")
answer_message # BENE!
echo "board completed with $placed letters dragged"

# Back to the genre choice: the end of the game, then its records.
sleep 1
xdotool windowactivate --sync "$game" key F2
answer_message # FINE!
records=$(wait_window '^Velmora - Hiscores Table$')
sleep 0.5
screenshot "$work/records.png"
sco=$data/velmora/velmora.sco
[ -f "$sco" ] || fail "no velmora.sco in the player's data directory $data/velmora"
first=$(head -n1 "$sco" | tr -d '\r')
[[ $first =~ ^VECCHIO\ {4}([0-9]+)\ +Dragon\ Ball$ ]] || fail "velmora.sco starts with: $first"
[ "${BASH_REMATCH[1]}" -gt 0 ] || fail "the result has no points: $first"
second=$(sed -n 2p "$sco" | tr -d '\r')
[ "$second" = "NONNA      3       Digimon" ] || fail "the old result is not kept: line 2 is $second"
[ "$(wc -l <"$sco")" -eq 50 ] || fail "velmora.sco has $(wc -l <"$sco") lines"
grep -qi '^Nome=vecchio' "$data/velmora/velmora.ini" || fail "the old name is not kept: $(head -n1 "$data/velmora/velmora.ini")"
cmp -s "$content/velmora.ini" "$work/old.ini" && cmp -s "$content/velmora.sco" "$work/old.sco" ||
    fail "the old files beside the program changed"
[ -z "$(ls -A "$content" | grep -i -e '\.tmp' -e '\.lock$')" ] || fail "files written beside the program"
click_in "$records" 490 172
echo "result kept in the player's data directory: $first"
echo "PASS"
