#!/bin/sh
# The Makefile's promises: `make run` without a display says so in one line
# and builds nothing, with one it builds only the game, installing and
# configuring for no more than the game's packages; the README lists each
# package group whole; `make clean` keeps the player's files beside the game.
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

# It installs the game's group alone, which holds what the game runs with
# (natively on Wayland too) and nothing of the tests, benchmarks, server or
# package.
installs=$(printf '%s\n' "$plan" | grep -o 'install-deps[^&;]*' | sed 's/ *$//' | sort -u)
[ "$installs" = "install-deps game" ] || fail "make run installs more than the game's group: $installs"
game_group=$("$src/scripts/install-deps" --list game) || fail "install-deps --list game failed"
for p in qt6-base-dev qt6-base-private-dev qt6-svg-dev qt6-wayland libpulse-dev libwmf-dev libgif-dev fonts-wine; do
    printf '%s\n' "$game_group" | grep -qx "$p" || fail "the game's group lacks $p"
done
for p in libgtest-dev libbenchmark-dev libmicrohttpd-dev libsqlite3-dev libpq-dev postgresql chromium \
    nginx-light wrk lintian xvfb xdotool clang qt6-multimedia-dev; do
    printf '%s\n' "$game_group" | grep -qx "$p" && fail "the game's group holds $p"
done

# Its configure step succeeds on a machine without the test-only and
# server's libraries: here hidden from CMake and from pkg-config.
configure=$(printf '%s\n' "$plan" | grep -o 'cmake -S .*' | head -n 1)
[ -n "$configure" ] || fail "make run configures nothing: $plan"
mkdir -p "$scratch/bin"
cat >"$scratch/bin/pkg-config" <<'HIDE'
#!/bin/sh
for a in "$@"; do case $a in *libmicrohttpd*|*libpq*|*sqlite3*|*gtest*|*benchmark*) exit 1 ;; esac; done
exec pkg-config "$@"
HIDE
chmod +x "$scratch/bin/pkg-config"
hidden="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"
hidden="$hidden -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON"
out=$(cd "$src" && PKG_CONFIG="$scratch/bin/pkg-config" eval "${configure% >/dev/null} $hidden" 2>&1) ||
    fail "make run's configure step needs more than the game's packages: $(printf '%s\n' "$out" | grep -A3 -m1 Error)"
[ -f "$scratch/build/CMakeCache.txt" ] || fail "make run's configure step wrote no build directory"
rm -rf "$scratch/build" "$scratch/bin"

# The README's table of groups lists each group's packages whole.
for group in game server test bench package fuzz; do
    listed=$(grep "^| \`$group\` |" "$src/README.md" | awk -F'|' '{ print $4 }' | tr ' ' '\n' | sed '/^$/d' | sort)
    [ "$listed" = "$("$src/scripts/install-deps" --list "$group")" ] ||
        fail "the README's row of the group $group is not its packages: $(echo $listed)"
done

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
