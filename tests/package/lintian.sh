#!/usr/bin/env bash
# lintian finds no error and no warning in the package; its notes are shown.
# Arguments: the .deb.
set -euo pipefail
. "$(dirname "$0")/../../tools/drive-game.sh"
need lintian
deb=$1
[ -f "$deb" ] || fail "no package at $deb"
out=$(lintian --allow-root --display-info --pedantic "$deb" 2>&1) || true
echo "$out"
if echo "$out" | grep -E '^[EW]: ' >/dev/null; then
    fail "lintian reports errors or warnings"
fi
echo "PASS"
