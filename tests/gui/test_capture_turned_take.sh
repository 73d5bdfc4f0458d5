#!/bin/bash
# A camera on its side: Ctrl+G turns the take 90 degrees clockwise. The live
# view turns with it (the quadrants source's red top left goes to the top
# right, its blue bottom left to the top left), take.txt says "#rotate 90",
# a capture's file stays the camera's own 640x480 picture, undo turns the
# take back, and a restart after kill -9 shows it turned again.
. "$(dirname "$0")/lib.sh" "$1"

TAKE="$WORK/take"
mkdir -p "$TAKE"
start_xvfb
close() {  # close R G B  EXPECTED...: each channel within 8
    local i got=("$1" "$2" "$3") want=("$4" "$5" "$6")
    for i in 0 1 2; do
        local d=$((got[i] - want[i]))
        [ "${d#-}" -le 8 ] || return 1
    done
}
at_is() {  # at_is X Y R G B (view coordinates, fresh shot)
    screenshot && close $(pixel $((VX + $1)) $((VY + $2))) "$3" "$4" "$5"
}
upright() { at_is 270 120 255 0 0 && at_is 450 120 0 255 0; }
turned() { at_is 270 120 0 0 255 && at_is 450 120 255 0 0; }
open_capture() {
    start_capture --source "$(quadrants_source)" "$TAKE"
    open_capture_window
    point_at $((VX + 360)) $((VY + 470))
}

open_capture
wait_for 60 upright || fail "no live picture: $(pixel $((VX + 270)) $((VY + 120)))"
xdotool key ctrl+g
wait_for 30 turned || fail "the live view did not turn: $(pixel $((VX + 270)) $((VY + 120)))"
grep -qx '#rotate 90' "$TAKE/take.txt" || fail "take.txt: $(cat "$TAKE/take.txt")"
sleep 2
screenshot && cp "$SHOT" "$WORK/turned.png"
pass "Ctrl+G turns the live view and take.txt says so"

xdotool key space
wait_for 30 captures_listed "$TAKE" 1 || fail "no capture"
[ "$(identify -format '%w %h' "$TAKE/take_00001.jpg")" = "640 480" ] ||
    fail "the file is not the camera's 640x480 picture"
red=$(convert "$TAKE/take_00001.jpg" -crop 1x1+100+100 -depth 8 txt:- | tail -1)
echo "$red" | grep -qi '#F[0-9A-F]0[0-9A-F]0[0-9A-F]\|#FE0' ||
    fail "the file's top left is not red: $red"
pass "a capture's file stays as the camera gave it"

xdotool key ctrl+z ctrl+z
wait_for 30 upright || fail "undo did not turn the view back"
grep -q '^#rotate' "$TAKE/take.txt" && fail "take.txt still turned: $(cat "$TAKE/take.txt")"
xdotool key ctrl+shift+z ctrl+shift+z
wait_for 30 turned || fail "redo did not turn the view again"
wait_for 30 captures_listed "$TAKE" 1 || fail "redo did not bring the capture back"
pass "undo and redo turn the take back and again"

kill_program
open_capture
wait_for 60 turned || fail "after a restart the view is not turned"
pass "the turn comes back after kill -9"
