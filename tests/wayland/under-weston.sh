#!/usr/bin/env bash
# Runs a test program on the wayland platform under a headless Weston of its
# own: its socket and the runtime directory in a scratch folder, a 1920 x 1080
# output (the game zooms it to 1280 x 720), stopped when the program ends.
# Usage: under-weston.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
. "$(dirname "$0")/../../tools/drive-game.sh"
command -v weston >/dev/null || fail "weston is not installed (Debian's weston package)"
work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT
chmod 700 "$work"
socket=velmora-test
XDG_RUNTIME_DIR=$work weston --backend=headless-backend.so --use-pixman --width=1920 --height=1080 \
    --socket=$socket --idle-time=0 --no-config --log="$work/weston.log" >/dev/null 2>&1 &
started_pids+=($!)
for _ in $(seq 100); do
    [ -S "$work/$socket" ] && break
    kill -0 "${started_pids[0]}" 2>/dev/null || break
    sleep 0.1
done
[ -S "$work/$socket" ] || fail "weston did not start: $(cat "$work/weston.log" 2>/dev/null)"
# Under the sanitizers, leaks are traced with the slow unwinder: the fast
# one stops inside the Wayland client library's frames, short of the
# library a leak of its own is suppressed by.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0
status=0
env -u DISPLAY XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland \
    VELMORA_TEST_ZOOM=1.5 "$@" || status=$?
exit $status
