#!/bin/bash
# Ctrl+M imports a directory of JPEG files in name order, one capture each;
# the transport buttons move through them, the slider follows, and play
# ends on the last one.
. "$(dirname "$0")/lib.sh" "$1"

mkdir -p "$WORK/pics"
convert -size 720x480 xc:'rgb(200,40,40)' "$WORK/pics/frame9.jpg"
convert -size 720x480 xc:'rgb(40,200,40)' "$WORK/pics/frame10.jpg"
convert -size 720x480 xc:'rgb(40,40,200)' "$WORK/pics/Frame11.JPG"
convert -size 720x480 xc:'rgb(255,255,255)' "$WORK/pics/notes.png"

start_xvfb
start_player
open_main_window
VX=$((MAIN_X + VIEW_DX)); VY=$((MAIN_Y + VIEW_DY))

press() {  # X of a transport button
    xdotool mousemove $((MAIN_X + $1 + 20)) $((MAIN_Y + 550 + 18)) click 1
}
press 327  # Pause: takes the focus away from the name field
xdotool key ctrl+m
choose_file "Importar" "$WORK/pics/"

printed() {
    grep -q "^Importing JPG files\.\.\.$" "$WORK/stdout" &&
        grep -q "^Total = 3$" "$WORK/stdout" && grep -q "^  OK\.$" "$WORK/stdout"
}
wait_for 60 printed || fail "console texts of the import missing"
pass "import prints its totals"

view_is() {  # R G B
    screenshot && near $(pixel $((VX + 360)) $((VY + 240))) "$@"
}
# The import leaves the first capture current: name order puts frame9 first.
wait_for 60 view_is 200 40 40 || fail "first capture not shown"
slider() {  # signature of the slider's pixels in the last shot
    convert "$SHOT" -crop "265x20+$((MAIN_X + 237))+$((MAIN_Y + 528))" +repage -format '%#' info:
}
at_first=$(slider)
press 416; wait_for 60 view_is 40 200 40 || fail "Next did not show frame10"
press 461; wait_for 60 view_is 40 40 200 || fail "Last did not show Frame11"
slider_moved() {
    screenshot && [ "$(slider)" != "$at_first" ]
}
wait_for 60 slider_moved || fail "the slider did not move to the last capture"
press 282; wait_for 60 view_is 40 200 40 || fail "Back did not show frame10"
press 237; wait_for 60 view_is 200 40 40 || fail "First did not show frame9"
slider_back() {
    screenshot && [ "$(slider)" = "$at_first" ]
}
wait_for 60 slider_back || fail "the slider did not come back to the first capture"
pass "captures in name order; first, back, next, last; the slider follows"

# Play runs to the end and stays on the last capture.
press 371; wait_for 60 view_is 40 40 200 || fail "Play did not end on the last capture"
player_gone && fail "the player ended"
pass "play ends on the last capture"
