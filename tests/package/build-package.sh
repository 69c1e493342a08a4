#!/usr/bin/env bash
# Builds the Debian package from a build directory with CPack, as
# `make package` does, into a scratch folder.
# Arguments: the build directory, the scratch folder.
set -euo pipefail
. "$(dirname "$0")/../../tools/drive-game.sh"
need cpack dpkg-deb dpkg-shlibdeps fakeroot
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || fail "cpack failed: $(tail -n 20 "$out/cpack.log")"
deb=$(ls "$out"/velmora_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "cpack wrote no velmora package: $(tail -n 20 "$out/cpack.log")"
ln -sf "$(basename "$deb")" "$out/velmora.deb"
dpkg-deb -f "$deb" Package Section Depends
