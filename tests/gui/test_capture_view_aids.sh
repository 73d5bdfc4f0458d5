#!/bin/bash
# Seeing the shot in zivo-capture, on the quadrants source over a take of
# known colours: the onion skin of 2 and 3 captures gives the documented
# blend; a guide line and a mask; the view mirrored left-right and up-down;
# the focus check at 200 % around the pointer; the choices come back after
# a restart. The files are never touched by any of it.
. "$(dirname "$0")/lib.sh" "$1"

TAKE="$WORK/take"
mkdir -p "$TAKE"
COLOURS=(blue lime red)  # the capture before the live slot is red
for i in 1 2 3; do
    convert -size 640x480 "xc:${COLOURS[i - 1]}" -quality 95 "$TAKE/take_0000$i.jpg" ||
        fail "cannot make the take"
    echo "take_0000$i.jpg 1" >>"$TAKE/take.txt"
done
SUMS=$(md5sum "$TAKE"/*.jpg)
start_xvfb
open_capture() {
    start_capture --source "$(quadrants_source)" "$TAKE"
    open_capture_window
    point_at $((VX + 200)) $((VY + 120))
}
# close R G B  EXPECTED...: each channel within 8.
close() {
    local i got=("$1" "$2" "$3") want=("$4" "$5" "$6")
    for i in 0 1 2; do
        local d=$((got[i] - want[i]))
        [ "${d#-}" -le 8 ] || return 1
    done
}
at_is() {  # at_is X Y R G B (view coordinates, fresh shot)
    screenshot && close $(pixel $((VX + $1)) $((VY + $2))) "$3" "$4" "$5"
}
open_capture
wait_for 60 at_is 200 120 255 0 0 || fail "no live picture"

# Over the live red quadrant, with a = 0.75 (the nearest capture red, then
# lime, then blue): 1 capture  0.25 M1 + 0.5625 L;
# 2 captures 0.25 M1 + 0.75 (0.125 M2 + 0.875 x 0.75 L);
# 3 captures 0.25 M1 + 0.75 (0.125 M2 + 0.875 (0.0625 M3 + 0.9375 x 0.75 L)).
xdotool key o
wait_for 30 at_is 200 120 207 0 0 || fail "onion of 1: $(pixel $((VX + 200)) $((VY + 120)))"
xdotool key shift+o
wait_for 30 at_is 200 120 189 24 0 || fail "onion of 2: $(pixel $((VX + 200)) $((VY + 120)))"
xdotool key shift+o
wait_for 30 at_is 200 120 181 24 10 || fail "onion of 3: $(pixel $((VX + 200)) $((VY + 120)))"
pass "onion skin of 1, 2 and 3 captures: the documented blend"
xdotool key shift+o shift+o shift+o o  # back to 1 layer, onion off
wait_for 30 at_is 200 120 255 0 0 || fail "the onion skin did not go"

# Thirds: a white line 213 pixels into the picture (40 + 213 in the view).
xdotool key alt+1
wait_for 30 at_is 253 100 255 255 255 || fail "no line of thirds"
at_is 249 100 255 0 0 || fail "the line of thirds is not one line"
xdotool key alt+1
wait_for 30 at_is 253 100 255 0 0 || fail "the thirds did not go"
# Each other guide on and off again: KEY X Y and the colour it gives there
# (the centre cross's upper arm at the quadrants' seam, where lime is; the
# action and title safe frames 32 and 64 pixels in; the 16:9 and 1.85
# masks' bands of 60 and 67 rows at a quarter of their light).
while read -r key x y r g b off_r off_g off_b; do
    xdotool key "$key"
    wait_for 30 at_is "$x" "$y" "$r" "$g" "$b" || fail "$key: $(pixel $((VX + x)) $((VY + y)))"
    xdotool key "$key"
    wait_for 30 at_is "$x" "$y" "$off_r" "$off_g" "$off_b" || fail "$key did not go"
done <<'GUIDES'
alt+2 360 216 255 255 255 0 255 0
alt+3 72 120 255 255 255 255 0 0
alt+3 104 120 255 255 255 255 0 0
alt+4 200 30 64 0 0 255 0 0
alt+4 200 70 255 0 0 255 0 0
alt+5 200 63 64 0 0 255 0 0
GUIDES
# 2.39: 106 rows at the top and bottom at a quarter of their light.
xdotool key alt+6
wait_for 30 at_is 200 20 64 0 0 || fail "no 2.39 mask"
at_is 200 120 255 0 0 || fail "the mask covers the frame"
pass "guides: thirds, centre cross, safe areas, 16:9, 1.85 and 2.39 masks"

xdotool key m
wait_for 30 at_is 200 120 0 255 0 || fail "M did not mirror left-right"
xdotool key shift+m
wait_for 30 at_is 200 360 0 255 0 || fail "Shift+M did not mirror up-down"
at_is 200 120 255 255 0 || fail "mirrored both ways: the top left is not yellow"
xdotool key shift+m
wait_for 30 at_is 200 120 0 255 0 || fail "Shift+M again"
pass "mirror left-right and up-down"

# Focus at 200 % around the pointer (over the middle of the red quadrant,
# mirrored, which the check ignores): view 460,150 is red, else green.
xdotool key m
wait_for 30 at_is 460 150 0 255 0 || fail "not back unmirrored"
point_at $((VX + 200)) $((VY + 120))
xdotool key z z
wait_for 30 at_is 460 150 255 0 0 || fail "Z Z did not zoom to 200 % around the pointer"
xdotool key z
wait_for 30 at_is 460 150 0 255 0 || fail "Z did not end the focus check"
pass "focus check at 200 % around the pointer"

xdotool key m
wait_for 30 at_is 200 120 0 255 0 || fail "M again"
CONF="$WORK/home/.config/zivo/zivo-capture.conf"
grep -q "^mirror_x 1$" "$CONF" && grep -q "^guides 32$" "$CONF" || fail "settings: $(cat "$CONF")"
xdotool key Escape
kill_program
open_capture
wait_for 60 at_is 200 120 0 255 0 || fail "the mirror was not remembered"
at_is 200 20 0 64 0 || fail "the mask was not remembered"
pass "settings survive a restart"
[ "$(md5sum "$TAKE"/*.jpg)" = "$SUMS" ] || fail "a view aid changed a file"
pass "the take's files are untouched"
