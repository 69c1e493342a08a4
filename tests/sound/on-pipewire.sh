#!/usr/bin/env bash
# Runs the sound benchmark and the sound service test against PipeWire's
# PulseAudio server instead of PulseAudio: the test server fixture is handed
# a stand-in "pulseaudio" (tests/sound/pipewire/pulseaudio) that starts a
# private PipeWire with the same null sink and socket. Usage:
#   tests/sound/on-pipewire.sh BUILD_DIR
# Skips when pipewire-pulse or wireplumber is not installed.
set -uo pipefail
build=${1:?usage: $0 BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
for tool in pipewire pipewire-pulse wireplumber dbus-daemon setpriv; do
  command -v "$tool" >/dev/null || { echo "on-pipewire: $tool not installed, skipped"; exit 0; }
done
export PATH="$here/pipewire:$PATH" QT_QPA_PLATFORM=offscreen
status=0
"$build/bench/sound_bench" || status=1
"$build/tests/sound_tests" --gtest_filter='SoundService.*' || status=1
exit $status
