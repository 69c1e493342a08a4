#!/usr/bin/env bash
# The world table's Debian package, velmora-scores, built by the package
# build beside the game's: lintian finds no error or warning, it holds the
# program, its manual page and its systemd unit, the unit passes
# systemd-analyze verify in the unpacked root, and the program runs there.
# Arguments: the folder cpack wrote the packages to, a scratch folder.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-deb lintian systemd-analyze; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed (scripts/install-deps test installs it)"; exit 77; }
done
out=$1
work=$2
deb=$(ls "$out"/velmora-scores_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no velmora-scores package in $out"
[ "$(dpkg-deb -f "$deb" Package)" = velmora-scores ] || fail "wrong package name"
dpkg-deb -f "$deb" Depends | grep -q libpq5 || fail "no dependency on libpq5"

report=$(lintian --allow-root --display-info --pedantic "$deb" 2>&1) || true
echo "$report"
if echo "$report" | grep -qE '^(E|W): '; then fail "lintian reports errors or warnings"; fi

rm -rf "$work"
mkdir -p "$work/root"
dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/velmora-scores usr/lib/systemd/system/velmora-scores.service \
         usr/share/man/man1/velmora-scores.1.gz usr/share/doc/velmora-scores/copyright; do
  [ -e "$work/root/$f" ] || fail "the package lacks /$f"
done
unit=$work/root/usr/lib/systemd/system/velmora-scores.service
for key in DynamicUser=yes StateDirectory=velmora-scores NoNewPrivileges=yes ProtectSystem=strict PrivateTmp=yes; do
  grep -qx "$key" "$unit" || fail "the unit lacks $key"
done
# Verified against the unpacked root, so that its ExecStart is the
# package's own program.
errors=$(systemd-analyze verify --man=no --recursive-errors=no --root="$work/root" velmora-scores.service 2>&1) ||
  fail "systemd-analyze verify: $errors"
[ -z "$errors" ] || fail "systemd-analyze verify: $errors"
"$work/root/usr/bin/velmora-scores" --help | grep -q -- --trusted-proxy || fail "the packaged program does not run"
echo "velmora-scores package: ok"
