# Drives the game from outside, for the package tests and the screenshots: a
# private X display with a window manager, the game started in a scratch
# home, its windows found, clicked and pictured. Source it; every function
# stops the script on failure.

# Exit status that ctest reports as a skipped test.
SKIP=77

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Skips the test, naming the first tool missing.
need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || {
            echo "SKIP: $tool is not installed (scripts/install-deps test installs it)"
            exit $SKIP
        }
    done
}

# Everything started here is stopped when the test ends, however it ends.
started_pids=()
stop_started() {
    local pid
    for pid in "${started_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${started_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    started_pids=()
}
trap stop_started EXIT

# Starts Xvfb (the server picks a free display itself) with a cookie of its
# own, and openbox on it; sets DISPLAY and XAUTHORITY. The screen is
# 1024 x 768 unless a size (WIDTHxHEIGHT) is given.
start_display() {
    local dir=$1 size=${2:-1024x768} n
    export XAUTHORITY=$dir/xauthority
    rm -f "$XAUTHORITY" "$dir/display"
    echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $(mcookie)" |
        xauth -q -f "$XAUTHORITY" nmerge - 2>/dev/null
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -auth "$XAUTHORITY" \
        3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    started_pids+=($!)
    for n in $(seq 100); do
        [ -s "$dir/display" ] && break
        sleep 0.1
    done
    [ -s "$dir/display" ] || fail "Xvfb did not start: $(cat "$dir/xvfb.log")"
    export DISPLAY=:$(head -n1 "$dir/display")
    openbox >"$dir/openbox.log" 2>&1 &
    started_pids+=($!)
    sleep 0.5
}

# The id of the first visible window whose title matches the pattern,
# waiting up to 20 seconds for it.
wait_window() {
    local ids
    ids=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null) ||
        fail "no window titled '$1' appeared"
    [ -n "$ids" ] || fail "no window titled '$1' appeared"
    echo "${ids%%$'\n'*}"
}

# Left, top of a window's client area on the screen.
window_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}'
}

# Clicks at a point of a window's client area.
click_in() {
    local x y
    read -r x y < <(window_origin "$1")
    xdotool mousemove --sync $((x + $2)) $((y + $3)) click 1
}

# Drags with the left button from one point of a window's client area to
# another, moving in small steps as a hand does.
drag_in() {
    local x y
    read -r x y < <(window_origin "$1")
    xdotool mousemove --sync $((x + $2)) $((y + $3)) mousedown 1 \
        mousemove --sync $((x + ($2 + $4) / 2)) $((y + ($3 + $5) / 2)) \
        mousemove --sync $((x + $4)) $((y + $5)) sleep 0.05 mouseup 1
}

# The screen as a PNG.
screenshot() {
    import -window root "$1"
}

# The window with its frame, cut out of the screen.
window_shot() {
    local win=$1 file=$2 x y w h l r t b screen
    screen=$(mktemp --suffix=.png)
    read -r x y < <(window_origin "$win")
    read -r w h < <(xwininfo -id "$win" | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print w, h}')
    read -r l r t b < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    screenshot "$screen"
    convert "$screen" -crop "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))" +repage \
        -strip "$file"
    rm -f "$screen"
}

# Standard deviation (0 to 1) of the pixels of a w x h region at x, y of a
# picture: 0 for a region of one colour.
region_spread() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -format '%[fx:standard_deviation]' info:
}

# How many pixels of a picture, or of its region WxH+X+Y, have exactly the
# colour rgb(r,g,b).
colour_count() {
    local crop=()
    [ $# -lt 3 ] || crop=(-crop "$3" +repage)
    convert "$1" "${crop[@]}" -fill black +opaque "$2" -fill white -opaque "$2" -colorspace gray \
        -format '%[fx:round(w*h*mean)]' info:
}

# Makes the content directory read-only for the game: a read-only bind mount
# in a mount namespace of its own for a privileged user (who could write
# anywhere else), the directories' write bits taken away otherwise. Sets
# GAME_WRAP, the command that runs the game so.
read_only_content() {
    local content=$1
    if [ "$(id -u)" -eq 0 ]; then
        unshare -m true 2>/dev/null ||
            { echo "SKIP: as root the test needs unshare -m to make the content read-only"; exit $SKIP; }
        GAME_WRAP=(unshare -m sh -c
            'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@"' "$content")
    else
        find "$content" -type d -exec chmod a-w {} +
        GAME_WRAP=()
    fi
}

# Gives the write bits back so the scratch folder can be removed.
writable_again() {
    [ "$(id -u)" -eq 0 ] || find "$1" -type d -exec chmod u+w {} + 2>/dev/null || true
}

# Starts the game in the background with nothing of this session's
# environment but the display: home, data and runtime directories in the
# scratch folder. Its output goes to the log.
start_game() {
    local exe=$1 home=$2 data=$3 log=$4
    mkdir -p "$home/run"
    chmod 700 "$home/run"
    "${GAME_WRAP[@]}" env -i HOME="$home" XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$home/run" \
        DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" PATH=/usr/bin:/bin LANG=C.UTF-8 \
        "$exe" >"$log" 2>&1 &
    GAME_PID=$!
    started_pids+=($GAME_PID)
}

# The start window's layout, in pixels of its client area: the genre
# pictures' frames (left, top, width, height of genre 0, and the steps to
# the next column and row) and the centre of the name box.
GENRE_FRAME=(340 10 140 90)
GENRE_STEP=(150 120)
NAME_BOX=(535 384)

# True when each of the six genre frames of the start window shows a
# picture rather than its plain back colour; names the first that does not.
genre_pictures_shown() {
    local shot=$1 x0=$2 y0=$3 g x y spread
    for g in 0 1 2 3 4 5; do
        x=$((x0 + GENRE_FRAME[0] + (g % 2) * GENRE_STEP[0] + 10))
        y=$((y0 + GENRE_FRAME[1] + (g / 2) * GENRE_STEP[1] + 10))
        spread=$(region_spread "$shot" $x $y $((GENRE_FRAME[2] - 20)) $((GENRE_FRAME[3] - 20)))
        awk -v s="$spread" 'BEGIN{exit !(s > 0.02)}' || {
            echo "genre picture $g is not shown (spread $spread)"
            return 1
        }
    done
}

# Takes screenshots of the start window until its six genre pictures show
# (the game decodes them in the background), for up to 20 seconds.
wait_genre_pictures() {
    local win=$1 shot=$2 x0 y0 n why
    read -r x0 y0 < <(window_origin "$win")
    for n in $(seq 40); do
        screenshot "$shot"
        why=$(genre_pictures_shown "$shot" "$x0" "$y0") && return 0
        sleep 0.5
    done
    fail "$why in $shot"
}

# The game window's board, in pixels of its drawing surface: pool box p
# (from 0, nine a row) is filled at 30 * (p % 9), 130 + 50 * (p / 9), 26 by
# 40; the box of name row r (from 0), column k (from 0) at 306 + 30 * k,
# 20 + 50 * r, the same size. Empty name boxes are light grey, pool boxes
# yellow, letters drawn in rgb(1,0,0).
POOL_BOXES=27
BOARD_ROWS=8
ROW_BOXES=22

# Where the game window's drawing surface starts on the screen: the first
# pool box's top edge is found below the menu bar.
surface_origin() {
    local win=$1 shot=$2 x y edge
    read -r x y < <(window_origin "$win")
    edge=$(convert "$shot" -crop "1x200+$((x + 10))+$y" +repage txt:- |
        awk '!found && /#FFFF00/ { split($1, a, /[,:]/); print a[2]; found = 1 }')
    [ -n "$edge" ] || return 1
    echo "$x $((y + edge - 130))"
}

# Takes screenshots of the game window until its board shows letters in the
# pool, for up to 20 seconds; prints the drawing surface's origin.
wait_board() {
    local win=$1 shot=$2 n origin sx sy
    for n in $(seq 40); do
        screenshot "$shot"
        if origin=$(surface_origin "$win" "$shot"); then
            read -r sx sy <<<"$origin"
            if [ "$(colour_count "$shot" 'rgb(1,0,0)' "270x150+$sx+$((sy + 130))")" -gt 50 ]; then
                echo "$origin"
                return 0
            fi
        fi
        sleep 0.5
    done
    fail "no board with letters in $shot"
}

# Places every letter of the pool into the empty name boxes, in order, by
# dragging it with the mouse; with a word list whose names repeat one letter
# every drop is right. Returns when the pool is empty.
fill_board() {
    local win=$1 shot=$2 sx sy p k r formats= empty=() letters=() i hex origin
    origin=$(wait_board "$win" "$shot")
    read -r sx sy <<<"$origin"
    for ((p = 0; p < POOL_BOXES; p++)); do
        local px=$((sx + 30 * (p % 9) + 3)) py=$((sy + 130 + 50 * (p / 9) + 3))
        [ "$(colour_count "$shot" 'rgb(1,0,0)' "20x34+$px+$py")" -gt 15 ] &&
            letters+=("$((px + 7)) $((py + 17))")
    done
    for ((r = 0; r < BOARD_ROWS; r++)); do
        for ((k = 0; k < ROW_BOXES; k++)); do
            formats+="%[hex:p{$((sx + 308 + 30 * k)),$((sy + 22 + 50 * r))}] "
        done
    done
    read -r -a hex < <(convert "$shot" -format "$formats\n" info:)
    for ((i = 0; i < ${#hex[@]}; i++)); do
        [ "${hex[$i]}" = C0C0C0 ] &&
            empty+=("$((sx + 306 + 30 * (i % ROW_BOXES) + 13)) $((sy + 20 + 50 * (i / ROW_BOXES) + 20))")
    done
    [ ${#letters[@]} -gt 0 ] || fail "no letters in the pool ($shot)"
    [ ${#letters[@]} -eq ${#empty[@]} ] ||
        fail "${#letters[@]} pool letters for ${#empty[@]} empty boxes ($shot)"
    for ((i = 0; i < ${#letters[@]}; i++)); do
        read -r fx fy <<<"${letters[$i]}"
        read -r tx ty <<<"${empty[$i]}"
        xdotool mousemove --sync "$fx" "$fy" mousedown 1 mousemove --sync $(((fx + tx) / 2)) $(((fy + ty) / 2)) \
            mousemove --sync "$tx" "$ty" sleep 0.1 mouseup 1 sleep 0.1
    done
    echo "${#letters[@]}"
}

# Closes the message window that shows now by its OK button, clicking again
# while it stays open (a click may come before the window takes it).
answer_message() {
    local win n
    win=$(wait_window '^Velmora  - ')
    for n in $(seq 20); do
        sleep 0.3
        click_in "$win" 201 304
        sleep 0.3
        xdotool search --onlyvisible --name '^Velmora  - ' >/dev/null 2>&1 || return 0
    done
    fail "the message window does not close"
}
