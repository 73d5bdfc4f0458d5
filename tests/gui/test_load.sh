#!/bin/bash
# Loading a JPEG by typing its name: the picture fills the 720x480 view
# exactly (edge rows and columns in place), the totals are printed, a long
# path works, and a missing name only brings up the not-found alert.
. "$(dirname "$0")/lib.sh" "$1"

make_border_jpeg "$WORK/border.jpg"
start_xvfb
start_player
open_main_window
VX=$((MAIN_X + VIEW_DX)); VY=$((MAIN_Y + VIEW_DY))

type_into_field "$WORK/border.jpg"

is_colour() {  # X Y R G B
    near $(pixel "$1" "$2") "$3" "$4" "$5"
}
picture_shown() {
    screenshot && is_colour $((VX + 360)) $((VY + 240)) 128 128 128
}
wait_for 60 picture_shown || fail "the picture does not appear in the view"

# Each edge of the picture lies on the matching edge of the view, and the
# next row or column in is the grey inside.
check() {  # X Y R G B WHAT
    is_colour "$1" "$2" "$3" "$4" "$5" || fail "$6: got $(pixel "$1" "$2") at $1,$2"
}
check $((VX + 360)) "$VY"            255 0 0     "top row of the view"
check $((VX + 360)) $((VY + 1))      128 128 128 "second row of the view"
check $((VX + 360)) $((VY + 479))    0 0 255     "bottom row of the view"
check $((VX + 360)) $((VY + 478))    128 128 128 "row above the bottom"
check "$VX" $((VY + 240))            0 255 0     "left column of the view"
check $((VX + 1)) $((VY + 240))      128 128 128 "second column"
check $((VX + 719)) $((VY + 240))    255 255 0   "right column of the view"
check $((VX + 718)) $((VY + 240))    128 128 128 "column left of the right edge"
pass "a 720x480 picture covers the view exactly, top row on top"

printed() {
    grep -q "^Loading image\.\.\.  OK\.$" "$WORK/stdout" &&
        grep -q "^Total Captures = 1	Total Frames = 1$" "$WORK/stdout"
}
wait_for 30 printed || fail "console texts of the load missing"
pass "load prints its totals"

# A long path (well past the usual 256 or 512 byte name buffers) loads the
# same way.
long="$WORK"
for part in a b c d; do
    long="$long/$(printf "${part}%.0s" $(seq 150))"
done
mkdir -p "$long"
convert -size 720x480 xc:'rgb(30,90,200)' "$long/deep.jpg"
type_into_field "$long/deep.jpg"
long_shown() {
    screenshot && is_colour $((VX + 360)) $((VY + 240)) 30 90 200
}
wait_for 120 long_shown || fail "a picture with a ${#long}-byte directory did not load"
pass "long path loads"
type_into_field "$WORK/border.jpg"
wait_for 60 picture_shown || fail "the picture does not come back"

type_into_field "$WORK/missing.jpg"
wait_for 60 has_dialog || fail "no alert for a missing file"
answer_dialog Return
screenshot
check $((VX + 360)) "$VY" 255 0 0 "picture after the missing name"
[ "$(grep -c '^Total Captures' "$WORK/stdout")" -eq 3 ] || fail "the missing name was loaded"
pass "missing name: alert, animation unchanged"

# Full screen shows the same picture letterboxed: 1280 wide, centred.
point_at $((VX + 360)) $((VY + 240))
xdotool key alt+Return
letterboxed() {
    screenshot && is_colour 640 512 128 128 128 && is_colour 640 20 0 0 0 &&
        is_colour 640 1003 0 0 0
}
wait_for 60 letterboxed || fail "full screen does not letterbox the picture"
pass "full screen letterboxes the picture"
