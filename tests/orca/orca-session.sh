#!/usr/bin/env bash
# Runs a command inside a screen reader's session of its own: Xvfb with
# openbox, a session D-Bus, the AT-SPI bus and registry, and Debian's orca
# with its speech going to its debug log only. Everything lives in a scratch
# directory and ends with the command.
#   tests/orca/orca-session.sh COMMAND [ARGS...]
# The command finds the reader's log in $VELMORA_ORCA_LOG. Exits 77 (skip)
# where orca is not installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v orca >/dev/null 2>&1; then
  echo "orca is not installed: the screen reader test is skipped"
  exit 77
fi
for tool in Xvfb openbox dbus-daemon xdotool /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null 2>&1 || { echo "missing $tool for the screen reader test" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora-orca.XXXXXX")
pids=()
stop() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap stop EXIT

export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/run XDG_CONFIG_HOME=$scratch/config
export XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=0
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$scratch/orca"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY SESSION_MANAGER

# The display: Xvfb picks a free number and tells it.
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$scratch/display")

# The session bus, then the accessibility bus that it hands out.
dbus-daemon --session --nofork --address="unix:path=$scratch/run/bus" --print-address=1 \
  >"$scratch/bus-address" 2>"$scratch/dbus.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/bus-address" ] && break; sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$scratch/bus-address")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$scratch/atspi.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 && break
  sleep 0.05
done

openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
pids+=($!)

# The reader: silent speech of our own, its log in the scratch directory;
# started so that it neither ends nor waits for other readers of this user.
cat >"$scratch/orca/user-settings.conf" <<'JSON'
{"general": {"speechServerFactory": "velmora_silent_speech", "enableSpeech": true,
             "enableBraille": false, "enableSound": false, "speakNumbersAsDigits": false},
 "profiles": {"default": {"profile": ["Default", "default"],
                          "speechServerFactory": "velmora_silent_speech",
                          "enableBraille": false, "enableSound": false}},
 "pronunciations": {}, "keybindings": {}}
JSON
export VELMORA_ORCA_LOG=$scratch/orca.log
PYTHONPATH=$here${PYTHONPATH:+:$PYTHONPATH} /usr/bin/python3 "$here/run-orca.py" "$scratch/orca" "$VELMORA_ORCA_LOG" \
  >"$scratch/orca.out" 2>&1 &
pids+=($!)
for _ in $(seq 600); do grep -q "SPEECH: Using speech server factory" "$VELMORA_ORCA_LOG" 2>/dev/null && break; sleep 0.05; done
if ! grep -q "velmora_silent_speech\|Velmora silent speech" "$VELMORA_ORCA_LOG" 2>/dev/null; then
  echo "the screen reader did not start with the silent speech server:" >&2
  tail -n 30 "$VELMORA_ORCA_LOG" "$scratch/orca.out" >&2 || true
  exit 1
fi

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
set +e
"$@"
status=$?
set -e
if [ "$status" -ne 0 ] && [ -n "${VELMORA_ORCA_KEEP_LOG:-}" ]; then
  cp "$VELMORA_ORCA_LOG" "$VELMORA_ORCA_KEEP_LOG" || true
fi
exit "$status"
