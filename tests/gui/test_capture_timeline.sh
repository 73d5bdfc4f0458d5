#!/bin/bash
# zivo-capture's strip of captures on a take of known colours: each cell's
# thumbnail has its capture's colour and the live cell comes last; a click
# or ←/→/Home/End selects, and memory view shows the selection; the live
# cell goes back to the camera; Space with a capture selected inserts the
# new capture after it (take.txt in that order, numbers never reused); R
# plays the last captures and comes back to the camera.
. "$(dirname "$0")/lib.sh" "$1"

TAKE="$WORK/take"
mkdir -p "$TAKE"
COLOURS=(red lime blue yellow)
RGB=("255 0 0" "0 255 0" "0 0 255" "255 255 0")
# Blue lasts 4 s, long enough to be seen playing on a loaded machine.
DURATIONS=(15 30 120 60)
for i in 1 2 3 4; do
    convert -size 640x480 "xc:${COLOURS[i - 1]}" -quality 95 "$TAKE/take_0000$i.jpg" ||
        fail "cannot make the take"
    echo "take_0000$i.jpg ${DURATIONS[i - 1]}" >>"$TAKE/take.txt"
done
start_xvfb
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window

# The middle of cell C's thumbnail (cells are 70 wide from the strip's inner edge).
STRIP_DX=7; STRIP_DY=529
cell_x() { echo $((MAIN_X + STRIP_DX + $1 * 70 + 35)); }
cell_y() { echo $((MAIN_Y + STRIP_DY + 26)); }
cell_is() {
    near $(pixel "$(cell_x "$1")" "$(cell_y)") $2
}
# The view's middle (the pictures are 640x480, drawn 40 columns in).
view_is() {
    near $(pixel $((VX + 360)) $((VY + 240))) $1
}
live_in_view() {
    near $(pixel $((VX + 200)) $((VY + 120))) 255 0 0 && near $(pixel $((VX + 520)) $((VY + 360))) 255 255 0
}
strip_shows_take() {
    screenshot || return 1
    local i
    for i in 0 1 2 3; do
        cell_is "$i" "${RGB[i]}" || return 1
    done
    live_cell_at 4
}
# The live cell: the camera drawn in red on black.
live_cell_at() {
    near $(pixel $(($(cell_x "$1") - 32)) $(($(cell_y) - 22))) 0 0 0 &&
        near $(pixel "$(cell_x "$1")" $(($(cell_y) + 2))) 255 0 0
}
wait_for 60 strip_shows_take || fail "the strip does not show the take's colours"
pass "the strip: one cell per capture in its colour, the live cell last"

selected_shows() {
    screenshot && view_is "$1"
}
xdotool mousemove "$(cell_x 1)" "$(cell_y)" click 1
wait_for 30 selected_shows "0 255 0" || fail "a click on cell 2 does not show it"
point_at $((VX + 360)) $((VY + 200))
xdotool key Left
wait_for 30 selected_shows "255 0 0" || fail "← does not show capture 1"
xdotool key End
wait_for 30 eval 'screenshot && live_in_view' ||
    fail "End does not come back to the camera"
xdotool key Home
wait_for 30 selected_shows "255 0 0" || fail "Home does not show capture 1"
xdotool key Right Right
wait_for 30 selected_shows "0 0 255" || fail "→ → does not show capture 3"
pass "click, ←, →, Home, End select; memory view shows the selection; End is live"

# Space with capture 3 selected: the new capture comes after it.
listed() {
    captures_listed "$TAKE" "$1"
}
xdotool key space
wait_for 30 listed 5 || fail "Space did not capture"
[ "$(cat "$TAKE/take.txt")" = "$(printf '%s\n' "take_00001.jpg 15" "take_00002.jpg 30" \
    "take_00003.jpg 120" "take_00005.jpg 1" "take_00004.jpg 60")" ] ||
    fail "insert after capture 3: $(cat "$TAKE/take.txt")"
wait_for 30 eval 'screenshot && live_in_view' || fail "no live view after the capture"
# The live cell now stands after the new capture, before the yellow one.
live_cell_after_4() {
    screenshot && live_cell_at 4 && cell_is 5 "${RGB[3]}"
}
wait_for 30 live_cell_after_4 || fail "the live cell is not at the capture point"
xdotool key space
wait_for 30 listed 6 || fail "the second Space did not capture"
[ "$(sed -n 5p "$TAKE/take.txt")" = "take_00006.jpg 1" ] || fail "take.txt: $(cat "$TAKE/take.txt")"
pass "Space in the middle: inserted after the selection, in order, numbers new"

# R: the last captures (blue lasts 4 s among them), then the camera again.
xdotool key r
wait_for 30 selected_shows "0 0 255" || fail "R did not play"
wait_for 30 eval 'screenshot && live_in_view' || fail "R did not come back to the camera"
pass "R plays the last captures and comes back live"
