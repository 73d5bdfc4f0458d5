#!/bin/bash
# Editing the take from zivo-capture's strip: Delete (the file into
# removed/), + and − on the capture selected, D (the same file listed
# again), Shift+← / Shift+→; then Ctrl+Z undoes every change, files
# included,, and Ctrl+Shift+Z redoes them. No file is ever deleted.
. "$(dirname "$0")/lib.sh" "$1"

TAKE="$WORK/take"
mkdir -p "$TAKE"
COLOURS=(red lime blue yellow)
for i in 1 2 3 4; do
    convert -size 640x480 "xc:${COLOURS[i - 1]}" -quality 95 "$TAKE/take_0000$i.jpg" ||
        fail "cannot make the take"
    echo "take_0000$i.jpg 1" >>"$TAKE/take.txt"
done
start_xvfb
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window

# take_is LINE...: take.txt holds exactly these lines (polled).
take_holds() {
    [ "$(cat "$TAKE/take.txt")" = "$(printf '%s\n' "$@")" ]
}
take_is() {
    wait_for 30 take_holds "$@" || fail "take.txt: $(tr '\n' ',' <"$TAKE/take.txt") after $STEP"
}
all_files_kept() {
    local i
    for i in 1 2 3 4; do
        [ -f "$TAKE/take_0000$i.jpg" ] || [ -f "$TAKE/removed/take_0000$i.jpg" ] ||
            fail "take_0000$i.jpg is gone after $STEP"
    done
}
# Wait until the window has read the take (the strip's first cell is red).
first_cell_red() {
    screenshot && near $(pixel $((MAIN_X + 42)) $((MAIN_Y + 555))) 255 0 0
}
wait_for 60 first_cell_red || fail "the strip does not show the take"

STEP="Home → Delete"
xdotool key Home Right Delete
take_is "take_00001.jpg 1" "take_00003.jpg 1" "take_00004.jpg 1"
[ -f "$TAKE/removed/take_00002.jpg" ] && [ ! -e "$TAKE/take_00002.jpg" ] ||
    fail "Delete did not move the file into removed/"
all_files_kept
pass "Delete: the capture leaves take.txt, its file goes into removed/"

# The selection is now capture 2 (take_00003).
STEP="+ + −"
xdotool key plus plus minus
take_is "take_00001.jpg 1" "take_00003.jpg 2" "take_00004.jpg 1"
STEP="D"
xdotool key d
take_is "take_00001.jpg 1" "take_00003.jpg 2" "take_00003.jpg 2" "take_00004.jpg 1"
STEP="Shift+→ twice (the second at the end does nothing)"
xdotool key shift+Right shift+Right
take_is "take_00001.jpg 1" "take_00003.jpg 2" "take_00004.jpg 1" "take_00003.jpg 2"
STEP="Shift+← once"
xdotool key shift+Left
take_is "take_00001.jpg 1" "take_00003.jpg 2" "take_00003.jpg 2" "take_00004.jpg 1"
all_files_kept
pass "+, −, D (a file listed twice) and Shift+←/→ on the selected capture"

# A hold deleted: the file stays, the other listing still uses it.
STEP="Delete of a hold"
xdotool key Delete
take_is "take_00001.jpg 1" "take_00003.jpg 2" "take_00004.jpg 1"
[ -f "$TAKE/take_00003.jpg" ] || fail "deleting a hold moved its file away"
pass "Delete of a hold leaves the file for the other listing"

# Back through every change to the take as it was, files included.
for i in 1 2 3 4 5 6 7 8; do
    xdotool key ctrl+z
    sleep 0.3
done
wait_for 30 take_holds "take_00001.jpg 1" "take_00002.jpg 1" "take_00003.jpg 1" \
    "take_00004.jpg 1" || fail "Ctrl+Z did not restore the take: $(tr '\n' ',' <"$TAKE/take.txt")"
[ -f "$TAKE/take_00002.jpg" ] && [ ! -e "$TAKE/removed/take_00002.jpg" ] ||
    fail "Ctrl+Z did not bring the file back from removed/"
all_files_kept
pass "Ctrl+Z undoes all eight changes; the file comes back from removed/"

STEP="Ctrl+Shift+Z twice"
xdotool key ctrl+shift+z
sleep 0.3
xdotool key ctrl+shift+z
take_is "take_00001.jpg 1" "take_00003.jpg 2" "take_00004.jpg 1"
[ -f "$TAKE/removed/take_00002.jpg" ] || fail "redo did not move the file into removed/ again"
all_files_kept
pass "Ctrl+Shift+Z redoes"

# A capture and a take back are undone too; numbers are never reused.
# The camera's picture is in the view (lime, top right) before each Space.
camera_shown() {
    screenshot && near $(pixel $((MAIN_X + 5 + 520)) $((MAIN_Y + 45 + 120))) 0 255 0
}
STEP="End, Space, Ctrl+Z"
xdotool key End
wait_for 60 camera_shown || fail "End did not show the camera"
xdotool key space
take_is "take_00001.jpg 1" "take_00003.jpg 2" "take_00004.jpg 1" "take_00005.jpg 1"
xdotool key ctrl+z
take_is "take_00001.jpg 1" "take_00003.jpg 2" "take_00004.jpg 1"
[ -f "$TAKE/removed/take_00005.jpg" ] || fail "the capture undone is not in removed/"
STEP="Space after the undo"
wait_for 60 camera_shown || fail "no camera picture after the undo"
xdotool key space
take_is "take_00001.jpg 1" "take_00003.jpg 2" "take_00004.jpg 1" "take_00006.jpg 1"
STEP="BackSpace, Ctrl+Z"
xdotool key BackSpace
take_is "take_00001.jpg 1" "take_00003.jpg 2" "take_00004.jpg 1"
xdotool key ctrl+z
take_is "take_00001.jpg 1" "take_00003.jpg 2" "take_00004.jpg 1" "take_00006.jpg 1"
[ -f "$TAKE/take_00006.jpg" ] ||
    fail "the take back undone did not bring the file back: $(ls "$TAKE" "$TAKE/removed")"
pass "a capture and a take back are undone; file numbers are not reused"

STEP="Home, D"
xdotool key Home d
take_is "take_00001.jpg 1" "take_00001.jpg 1" "take_00003.jpg 2" "take_00004.jpg 1" \
    "take_00006.jpg 1"

# Everything on disk, the hold included: restarting shows the same take.
kill_program
start_capture --source "$(quadrants_source)" "$TAKE"
wait_for 60 grep -q "^Total Captures = 5	Total Frames = 6$" "$WORK/stdout" ||
    fail "after a restart: $(cat "$WORK/stdout")"
pass "the edited take comes back after kill -9"
