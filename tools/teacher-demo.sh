#!/usr/bin/env bash
# A teacher's five minutes, from outside: the game installed into a scratch
# prefix and run under a private Xvfb with openbox; the word editor makes a
# list of two genres with pictures by keys and file dialogs, "Gioca" opens it
# in the game, a board of those words is played by mouse to "BENE!" and the
# result is looked for in the records window. The screen reader's view of
# the board (AT-SPI) tells where each letter lies. Takes the README's
# docs/screenshots/editor.png and docs/screenshots/list-start.png. Last,
# the game given /usr/share/apps/kvtml/it/animali.kvtml lays out animals.
# Usage: tools/teacher-demo.sh [build directory, default build]
#        VELMORA_DEMO_KEEP=dir: a copy of the list made is left in dir
#        VELMORA_DEMO_SHOTS=dir: the screenshots go there instead
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${VELMORA_DEMO_INNER:-}" ]; then
    # A session bus of its own, for the accessibility bus.
    exec env VELMORA_DEMO_INNER=1 dbus-run-session -- "$0" "$@"
fi
. "$top/tools/drive-game.sh"
need Xvfb xauth mcookie openbox xdotool xwininfo xprop import convert
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: no at-spi2-core"; exit $SKIP; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: no python3-pyatspi"; exit $SKIP; }
build=$(cd "${1:-$top/build}" && pwd)
[ -x "$build/velmora-parole" ] || fail "no editor built in $build"
out=${VELMORA_DEMO_SHOTS:-$top/docs/screenshots}
work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT
mkdir -p "$out" "$work/home/run" "$work/pictures" "$work/lists"
chmod 700 "$work/home/run"
cmake --install "$build" --prefix "$work/prefix" --component game >/dev/null
start_display "$work"
# The programs show their windows on that display, whatever the tests run with.
export QT_QPA_PLATFORM=xcb
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
started_pids+=($!)
sleep 1

# The teacher's pictures.
convert -size 320x240 xc:'#7ec8f0' -fill '#ffd700' -stroke '#e0a000' -strokewidth 6 \
    -draw 'circle 160,120 160,50' "$work/pictures/sole.png"
convert -size 320x240 xc:'#bfe6ff' -fill '#7a4a20' -draw 'rectangle 145,130 175,230' \
    -fill '#2e9a3a' -draw 'circle 160,100 160,30' "$work/pictures/albero.jpg"
convert -size 240x240 xc:'#eaffea' -fill '#e83070' -draw 'circle 90,90 90,50' -draw 'circle 150,90 150,50' \
    -draw 'circle 90,150 90,110' -draw 'circle 150,150 150,110' -fill '#ffe040' -draw 'circle 120,120 120,95' \
    "$work/pictures/fiore.gif"

# The editor, as its menu entry starts it.
entry=$work/prefix/share/applications/org.example.Velmora.Parole.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
env HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run" XDG_DATA_HOME="$work/xdg-data" \
    PATH="$work/prefix/games:/usr/bin:/bin" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANG=C.UTF-8 \
    ${exec_line% %f} >"$work/editor.log" 2>&1 &
started_pids+=($!)
editor=$(wait_window 'Velmora Parole$' || { cat "$work/editor.log" >&2; exit 1; })
xdotool windowactivate --sync "$editor"
sleep 0.5
keys() { xdotool key --delay 60 "$@"; sleep 0.2; }
text() { xdotool type --delay 30 "$1"; sleep 0.2; }
# A file chosen by typing its path into the dialog's name box.
choose() {
    wait_window "$1" >/dev/null
    sleep 0.5
    keys ctrl+a
    text "$2"
    keys Return
    sleep 0.5
}
word() { # word description [picture]
    keys alt+p
    text "$1"
    keys alt+d
    text "$2"
    if [ -n "${3:-}" ]; then
        keys alt+m
        choose "Scegli l'immagine" "$3"
    fi
}
keys alt+t ctrl+a
text "Il mio giardino"
keys alt+n ctrl+a
text "Cielo"
word sole "Splende di giorno e scalda." "$work/pictures/sole.png"
word stella "Brilla di notte nel cielo."
keys alt+e
text "Giardino"
word albero "Ha il tronco, i rami e le foglie." "$work/pictures/albero.jpg"
word fiore "Ha i petali colorati e profuma." "$work/pictures/fiore.gif"
# A word too long for the board: the editor says why beside it, and the
# game leaves it out.
word nontiscordardime "Un fiore piccolo e azzurro."
sleep 0.5
window_shot "$editor" "$out/editor.png"

# "Gioca": saved where the teacher says, then the game opens on it.
keys alt+o
choose "Salva l'elenco" "$work/lists/giardino.kvtml"
[ -f "$work/lists/giardino.kvtml" ] || fail "the list was not saved"
[ -f "$work/lists/giardino-immagini/sole@2x.png" ] || fail "no double-size card beside the list"
# VELMORA_DEMO_KEEP=dir keeps a copy of the list and its cards.
[ -z "${VELMORA_DEMO_KEEP:-}" ] || cp -r "$work/lists/." "$VELMORA_DEMO_KEEP"
message=$(wait_window '^Velmora$')
xdotool windowactivate --sync "$message" key Return
start=$(wait_window '^Velmora - Il mio giardino$')
sleep 1
window_shot "$start" "$out/list-start.png"
click_in "$start" $((GENRE_FRAME[0] + 70)) $((GENRE_FRAME[1] + 45))
wait_window '^Velmora +\(' >/dev/null
sleep 2

# The board by mouse: each empty box gets the pool letter its word needs.
/usr/bin/python3 - "$work" <<'PY' || fail "the board was not played to BENE!"
import pyatspi, subprocess, sys, time
words = {"SOLE", "STELLA"}

def game():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "velmora":
            for w in app:
                if w.name.startswith("Velmora   ("):
                    return w
    return None

def items(win):
    found = []
    def walk(a, d):
        for c in a:
            if c is None:
                continue
            if c.name.startswith(("Lettera ", "Nome ", "Casella ")):
                e = c.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                found.append((c.name, e.x + e.width // 2, e.y + e.height // 2, c))
            if d < 8:
                walk(c, d + 1)
    walk(win, 0)
    return found

def board():
    win = game()
    rows, pool = [], []
    for name, x, y, c in items(win) if win else []:
        if name.startswith("Lettera ") and name != "Lettera presa":
            # "Lettera A, 3 di 12": the letter, then its place in the pool.
            pool.append((name[len("Lettera "):].split(",")[0], x, y))
        elif name.startswith("Nome ") and " lettere" in name:
            rows.append([(b.name, *centre(b)) for b in c])
    return rows, pool

def centre(a):
    e = a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2

def drag(fx, fy, tx, ty):
    subprocess.run(["xdotool", "mousemove", "--sync", str(fx), str(fy), "mousedown", "1",
                    "mousemove", "--sync", str((fx + tx) // 2), str((fy + ty) // 2),
                    "mousemove", "--sync", str(tx), str(ty), "sleep", "0.1", "mouseup", "1", "sleep", "0.3"],
                   check=True)

rows, _ = board()
if not rows:
    sys.exit("no board")
plan = []
for r, boxes in enumerate(rows):
    word = [w for w in words if len(w) == len(boxes)]
    if len(word) != 1:
        sys.exit("row %d: %d boxes" % (r, len(boxes)))
    for k, (name, x, y) in enumerate(boxes):
        if name.endswith("vuota"):
            plan.append((r, k, word[0][k]))
print("board:", [len(b) for b in rows], "letters to place:", len(plan))
for r, k, letter in plan:
    rows, pool = board()
    source = [p for p in pool if p[0] == letter]
    if not source:
        sys.exit("no %s in the pool" % letter)
    _, tx, ty = rows[r][k]
    drag(source[0][1], source[0][2], tx, ty)
PY
wait_window '^Velmora  - Complimenti' >/dev/null
screenshot "$work/bene.png"
answer_message
# Back to the genres: the game ends with its points and the records open.
game=$(wait_window '^Velmora +\(')
for n in $(seq 10); do
    xdotool windowactivate --sync "$game" key F2
    sleep 0.5
    xdotool search --onlyvisible --name '^Velmora  - ' >/dev/null 2>&1 && break
done
answer_message
records=$(wait_window 'Hiscores Table$')
sleep 1
screenshot "$work/records.png"
cp "$work/records.png" "${VELMORA_DEMO_RECORDS:-/dev/null}" 2>/dev/null || true
/usr/bin/python3 - <<'PY' || fail "the result is not in the records window"
import pyatspi, sys
for app in pyatspi.Registry.getDesktop(0):
    if app is None or app.name != "velmora":
        continue
    texts = []
    def walk(a, d):
        for c in a:
            if c is None:
                continue
            texts.append(c.name)
            if d < 8:
                walk(c, d + 1)
    walk(app, 0)
    rows = [t for t in texts if "Cielo" in t and " - " in t]
    print("records:", rows[:3])
    sys.exit(0 if rows else 1)
sys.exit(1)
PY
# A vocabulary of the desktop's own, given on the command line: animals.
animals=/usr/share/apps/kvtml/it/animali.kvtml
if [ -f "$animals" ]; then
    env HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run" XDG_DATA_HOME="$work/xdg-data" \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANG=C.UTF-8 \
        "$work/prefix/games/velmora" "$animals" >"$work/animals.log" 2>&1 &
    started_pids+=($!)
    answer_box=$(wait_window '^Velmora$')
    xdotool windowactivate --sync "$answer_box" key Return
    zoo=$(wait_window '^Velmora - Animali$')
    sleep 1
    click_in "$zoo" $((GENRE_FRAME[0] + 70)) $((GENRE_FRAME[1] + 45))
    wait_window '^Velmora +\(' >/dev/null
    sleep 2
    /usr/bin/python3 - "$animals" <<'PY' || fail "the board holds no animals"
import pyatspi, sys, xml.etree.ElementTree as ET
words = {t.text.strip().upper() for t in ET.parse(sys.argv[1]).iter("text") if t.text}
rows = []
for app in pyatspi.Registry.getDesktop(0):
    # The second game, the one whose start window names the animals.
    if app is None or app.name != "velmora" or not any(w.name == "Velmora - Animali" for w in app):
        continue
    for w in app:
        if not w.name.startswith("Velmora   ("):
            continue
        def walk(a, d):
            for c in a:
                if c is None:
                    continue
                if c.name.startswith("Nome ") and " lettere" in c.name:
                    rows.append([b.name.split(": ")[1] for b in c])
                elif d < 8:
                    walk(c, d + 1)
        walk(w, 0)
fits = lambda row, word: len(row) == len(word) and all(b == "vuota" or b == l for b, l in zip(row, word))
names = [[w for w in words if fits(r, w)] for r in rows]
print("animals on the board:", names)
sys.exit(0 if rows and all(names) else 1)
PY
fi
echo "wrote $out/editor.png and $out/list-start.png; BENE! and the result in the records window; animals from animali.kvtml"
