#!/bin/bash
# The take as one model, through the window: a hold taken back keeps its
# file and every capture after a restart; a `removed` that is a link
# refuses Delete with a reason in the window; a take.txt edited by hand is
# not rewritten at open, its skipped lines are listed in the window and the
# captures it lost are offered back in their number's place, a dated copy
# of the original kept; undo and redo outlive a restart.
. "$(dirname "$0")/lib.sh" "$1"

TAKE="$WORK/take"
mkdir -p "$TAKE"
COLOURS=(red lime blue yellow)
make_take() {
    local i
    rm -rf "$TAKE" && mkdir -p "$TAKE"
    for i in $(seq 1 "$1"); do
        convert -size 640x480 "xc:${COLOURS[i - 1]}" -quality 95 "$TAKE/take_0000$i.jpg" ||
            fail "cannot make the take"
    done
}
take_holds() {
    [ "$(cat "$TAKE/take.txt")" = "$(printf '%s\n' "$@")" ]
}
take_is() {
    wait_for 30 take_holds "$@" || fail "take.txt: $(tr '\n' ',' <"$TAKE/take.txt") after $STEP"
}
first_cell_red() {
    screenshot && near $(pixel $((MAIN_X + 42)) $((MAIN_Y + 555))) 255 0 0
}
start_xvfb

# ---- A hold taken back ------------------------------------------------------------
make_take 2
printf 'take_00001.jpg 1\ntake_00002.jpg 1\n' >"$TAKE/take.txt"
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window
wait_for 60 first_cell_red || fail "the strip does not show the take"
STEP="Home → D"
xdotool key Home Right d
take_is "take_00001.jpg 1" "take_00002.jpg 1" "take_00002.jpg 1"
STEP="End, BackSpace"
xdotool key End
sleep 0.5
xdotool key BackSpace
take_is "take_00001.jpg 1" "take_00002.jpg 1"
[ -f "$TAKE/take_00002.jpg" ] || fail "the hold's file left the folder while still listed"
[ -e "$TAKE/removed/take_00002.jpg" ] && fail "the hold's file went into removed/"
STEP="Ctrl+Z"
xdotool key ctrl+z
take_is "take_00001.jpg 1" "take_00002.jpg 1" "take_00002.jpg 1"
kill_program
start_capture --source "$(quadrants_source)" "$TAKE"
wait_for 60 grep -q "^Total Captures = 3	Total Frames = 3$" "$WORK/stdout" ||
    fail "after a restart: $(cat "$WORK/stdout")"
pass "a hold taken back keeps its file; undone, and after a restart every capture is there"

# Undo and redo outlive the restart: the hold, then the take back.
open_capture_window
wait_for 60 first_cell_red || fail "the strip does not show the take"
STEP="Ctrl+Z after a restart"
xdotool key ctrl+z
take_is "take_00001.jpg 1" "take_00002.jpg 1"
STEP="Ctrl+Shift+Z, Ctrl+Shift+Z after a restart"
xdotool key ctrl+shift+z
take_is "take_00001.jpg 1" "take_00002.jpg 1" "take_00002.jpg 1"
xdotool key ctrl+shift+z
take_is "take_00001.jpg 1" "take_00002.jpg 1"
xdotool key ctrl+z
take_is "take_00001.jpg 1" "take_00002.jpg 1" "take_00002.jpg 1"
pass "undo and redo outlive a restart"

# ---- removed/ as a link -------------------------------------------------------------
mkdir -p "$WORK/elsewhere"
rm -rf "$TAKE/removed"
ln -s "$WORK/elsewhere" "$TAKE/removed"
STEP="Home, Delete with removed/ a link"
xdotool key Home Delete
wait_for 30 has_dialog || fail "no message in the window for a refused Delete"
take_is "take_00001.jpg 1" "take_00002.jpg 1" "take_00002.jpg 1"
[ -f "$TAKE/take_00001.jpg" ] || fail "the file went through the link"
[ -z "$(ls -A "$WORK/elsewhere")" ] || fail "a file left the take through the link"
grep -q "is not a folder of the take" "$WORK/stderr" || fail "the reason is not said"
screenshot
answer_dialog Return
pass "Delete through a removed/ link is refused, with a message in the window"
kill_program
rm "$TAKE/removed"

# ---- take.txt edited by hand ----------------------------------------------------------
make_take 4
printf '#rate 23\r\ntake_00001.jpg 2 \r\ntake_00003.jpg abc\r\ntake_00004.jpg 0\r\ntake_00009.jpg 1\r\ntake_00002.jpg 3\r\n' \
    >"$TAKE/take.txt"
cp "$TAKE/take.txt" "$WORK/original.txt"
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window
wait_for 60 has_dialog || fail "nothing said about the lines skipped"
cmp -s "$TAKE/take.txt" "$WORK/original.txt" || fail "take.txt was rewritten at open"
for line in 1 3 4 5; do
    grep -q "take.txt:$line: " "$WORK/stderr" || fail "line $line not reported"
done
screenshot
STEP="Recolocar"
answer_dialog Return
take_is "take_00001.jpg 2" "take_00002.jpg 3" "take_00003.jpg 1" "take_00004.jpg 1"
backup=$(ls "$TAKE"/take.txt.*.bak 2>/dev/null | head -n 1)
[ -n "$backup" ] || fail "no dated copy of the original take.txt"
cmp -s "$backup" "$WORK/original.txt" || fail "the dated copy is not the original"
pass "a hand-edited take.txt: lines said in the window, kept as it was until the captures come back, a dated copy beside it"

# ---- A capture on a full disk ------------------------------------------------------------
# A small file system of the program's own, filled up: the capture cannot be
# written; the window says so and the take stays as it was.
SMALL="$WORK/small"
mkdir -p "$SMALL"
if [ "$(id -u)" = 0 ]; then
    namespace=(unshare --mount --propagation private)
else
    namespace=(unshare --map-root-user --mount --propagation private)
fi
if ! why=$("${namespace[@]}" mount -t tmpfs -o size=512k tmpfs "$SMALL" 2>&1); then
    echo "skipped: full disk (no mount namespace here: $why)"
    exit 0
fi
start_program "${namespace[@]}" sh -c 'mount -t tmpfs -o size=512k tmpfs "$1" &&
    mkdir "$1/take" && printf "take_00001.jpg 1\n" >"$1/take/take.txt" &&
    cp "$2" "$1/take/" && (cat /dev/zero >"$1/filler" 2>/dev/null; true) && shift 2 && exec "$@"' \
    sh "$SMALL" "$TAKE/take_00001.jpg" "$CAPTURE" --source "$(quadrants_source)" "$SMALL/take"
open_capture_window
wait_for 60 grep -q "^Total Captures = 1" "$WORK/stdout" || fail "the small take did not open"
sleep 1
xdotool key space
wait_for 30 has_dialog || fail "a capture that cannot be written is not said in the window"
screenshot
grep -q "Cannot write" "$WORK/stderr" || fail "no reason on standard error"
answer_dialog Return
# The small disk, seen through the program's own mounts.
SMALL_SEEN="/proc/$PLAYER_PID/root$SMALL"
[ "$(cat "$SMALL_SEEN/take/take.txt")" = "take_00001.jpg 1" ] || fail "the take changed"
# The capture is kept in memory: Ctrl+Q asks before it is lost.
xdotool key ctrl+q
wait_for 30 has_dialog || fail "Ctrl+Q did not ask, with a capture only in memory"
answer_dialog Return  # the default keeps it
sleep 1
player_gone && fail "Ctrl+Q quit, though the question was answered no"
pass "a capture on a full disk: said in the window, kept in memory; Ctrl+Q asks"
# Room made on the disk: the next Space writes the kept capture into the
# take, and Ctrl+Q quits at once.
if rm -f "$SMALL_SEEN/filler" 2>/dev/null && [ ! -e "$SMALL_SEEN/filler" ]; then
    point_at $((MAIN_X + 365)) $((MAIN_Y + 245))
    xdotool key space
    wait_for 30 grep -q "^take_00002.jpg 1$" "$SMALL_SEEN/take/take.txt" ||
        fail "the kept capture was not written once the disk had room"
    [ "$(wc -l <"$SMALL_SEEN/take/take.txt")" -eq 2 ] || fail "take.txt: $(cat "$SMALL_SEEN/take/take.txt")"
    xdotool key ctrl+q
    wait_for 30 player_gone || fail "Ctrl+Q did not quit once nothing was left unsaved"
    pass "with room on the disk, Space writes the kept capture; then Ctrl+Q quits"
else
    echo "skipped: the small disk cannot be reached from here to make room"
    kill_program
fi
