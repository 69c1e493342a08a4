#!/bin/sh
# The Makefile's promises: `make run` without a display says so in one line
# and builds nothing, with one it builds only the game; `make clean` keeps the
# player's files beside the game.
# usage: make-targets.sh SOURCE_DIR SCRATCH_DIR
set -u
src=$1; scratch=$2
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  make -s -C "$src" run BUILD="$scratch/build" 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "make run without a display succeeded"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "make run said more than one line: $out"
printf '%s' "$out" | grep -q "no display" || fail "make run did not say there is no display: $out"
[ ! -e "$scratch/build" ] || fail "make run without a display built something"

# With a display, make run builds the game alone; the rest is make test's.
# Run from the checkout as a player does, it prints no directory lines.
plan=$(cd "$src" && DISPLAY=:0 make -n run BUILD="$scratch/build" 2>&1)
printf '%s\n' "$plan" | grep -q "directory '" && fail "make run prints make's directory lines: $plan"
builds=$(printf '%s\n' "$plan" | grep -e '--build')
[ -n "$builds" ] || fail "make run builds nothing: $plan"
printf '%s\n' "$builds" | grep -q -v -e '--target velmora$' && fail "make run builds more than the game: $plan"
[ ! -e "$scratch/build" ] || fail "make -n run built something"

mkdir -p "$scratch/build/CMakeFiles" "$scratch/asan"
printf 'Nome=PIPPO\r\nSuono=-1\r\n' > "$scratch/build/velmora.ini"
printf 'PIPPO      1200    Digimon\r\n' > "$scratch/build/velmora.sco"
touch "$scratch/build/velmora" "$scratch/build/CMakeFiles/x" "$scratch/asan/velmora.sco.tmp"
make -s -C "$src" clean BUILD="$scratch/build" ASAN_BUILD="$scratch/asan" >/dev/null || fail "make clean failed"
[ "$(ls -A "$scratch/build" | tr '\n' ' ')" = "velmora.ini velmora.sco " ] ||
  fail "make clean left: $(ls -A "$scratch/build")"
[ "$(cat "$scratch/build/velmora.ini")" = "$(printf 'Nome=PIPPO\r\nSuono=-1\r')" ] || fail "velmora.ini changed"
[ ! -e "$scratch/asan" ] || fail "a build directory without player files was kept"
ls -d "$scratch"/*.keep.* >/dev/null 2>&1 && fail "make clean left its keeping directory"
rm -rf "$scratch"
echo "make run and make clean keep their promises"
