#!/usr/bin/env bash
# Plays a whole game of the built game under Xvfb against a PulseAudio server
# of its own (null sink, no system or user configuration, scratch
# directories), records the server's output and lists the sounds heard in
# it: the opening "00", the genre jingles on hover, "LASER" and "SOUND2" or
# "Rochan3" as letters are dragged, until a wrong letter ends the game.
#   tests/sound/whole-game.sh [BUILD_DIR]      (needs xvfb-run, openbox, xdotool)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)

if [ "${VELMORA_WHOLE_GAME_INNER:-}" = 1 ]; then
  # Inside Xvfb: the game, driven with the pointer as a player would.
  openbox >/dev/null 2>&1 &
  sleep 0.5
  (cd "$build" && QT_QPA_PLATFORM=xcb ./velmora) &
  game=$!
  xdotool search --sync --onlyvisible --name '^Velmora$' >/dev/null
  sleep 1.5
  # Over each genre picture in turn: its jingle.
  for xy in "603 218" "753 218" "603 338" "753 338" "603 458" "753 458"; do
    xdotool mousemove $xy
    sleep 1.3
  done
  xdotool mousemove 603 218 click 1
  sleep 2
  # The game window opens maximised: its board starts below the menu bar,
  # 38 pixels down the screen.
  ox=0 oy=38
  # Pool box p onto the first empty box of the first name (light grey on
  # the screen), until a wrong letter ends the game.
  for p in 0 1 2 3 4 5 6 7 8; do
    xdotool search --onlyvisible --name 'ANONIMO' >/dev/null 2>&1 || break
    import -window root "$VELMORA_WHOLE_GAME_SCRATCH/board.png"
    target=
    for j in 0 1 2 3 4 5 6 7 8 9 10 11; do
      pixel=$(convert "$VELMORA_WHOLE_GAME_SCRATCH/board.png" -format "%[pixel:p{$((ox + 319 + 30 * j)),$((oy + 90))}]" info:)
      case $pixel in *192,192,192*|*silver*) target=$j; break ;; esac
    done
    [ -n "$target" ] || break
    xdotool mousemove $((ox + 13 + 30 * p)) $((oy + 150)) mousedown 1
    sleep 0.2
    xdotool mousemove $((ox + 319 + 30 * target)) $((oy + 90))
    sleep 0.2
    xdotool mouseup 1
    sleep 1.6
  done
  import -window root "$VELMORA_WHOLE_GAME_SHOT" 2>/dev/null || true
  xdotool key Return
  sleep 1
  kill "$game" 2>/dev/null || true
  exit 0
fi

scratch=$(mktemp -d)
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/run XDG_CONFIG_HOME=$scratch/config
export PULSE_RUNTIME_PATH=$scratch/run/pulse PULSE_STATE_PATH=$scratch/state
export PULSE_CONFIG=$scratch/config/pulse/daemon.conf PULSE_CLIENTCONFIG=$scratch/config/pulse/client.conf
export PULSE_SERVER=unix:$scratch/run/native
mkdir -p "$HOME" "$PULSE_RUNTIME_PATH" "$XDG_CONFIG_HOME/pulse"
chmod 700 "$XDG_RUNTIME_DIR"
: >"$PULSE_CONFIG"
echo 'autospawn = no' >"$PULSE_CLIENTCONFIG"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=no \
  --load='module-null-sink sink_name=velmora_test' \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$scratch/run/native" >"$scratch/pulse.log" 2>&1 &
server=$!
recorder=
trap 'kill $recorder $server 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
parecord --device=velmora_test.monitor --raw --format=s16le --rate=22050 --channels=1 "$scratch/monitor.raw" &
recorder=$!
# parecord captures only a while after it starts.
for _ in $(seq 100); do [ -s "$scratch/monitor.raw" ] && break; sleep 0.05; done
sleep 0.5
VELMORA_WHOLE_GAME_INNER=1 VELMORA_WHOLE_GAME_SHOT=${VELMORA_WHOLE_GAME_SHOT:-/dev/null} VELMORA_WHOLE_GAME_SCRATCH=$scratch \
  xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$build"
sleep 0.5
kill -INT "$recorder"
wait "$recorder" || true
recorder=
"$build/tests/sound_listen" "$scratch/monitor.raw" "$here/data"
