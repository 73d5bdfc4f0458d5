#!/bin/bash
# zivo-capture under a live camera: the status line keeps what undo, redo,
# Delete, D, +, export (and a refusal, in the error colour) said, 2 s later
# while the live view keeps drawing; H opens the session's messages. The
# strip of a 200-capture take scrolls (scroll bar, wheel) to captures after
# a capture point in the middle; a hold is marked; the Duração control shows
# the selected capture's duration; a playhead runs along the strip while
# the take plays.
. "$(dirname "$0")/lib.sh" "$1"

TAKE="$WORK/take"
mkdir -p "$TAKE"
# 200 captures: grey, but 1 red (lasting 3), 2 lime, 199 blue and 200 magenta.
convert -size 640x480 xc:'rgb(128,128,128)' -quality 90 "$WORK/grey.jpg" || fail "no fixture"
for i in $(seq 1 200); do
    f=$(printf 'take_%05d.jpg' "$i")
    case $i in
        1) convert -size 640x480 xc:red -quality 90 "$TAKE/$f" ;;
        2) convert -size 640x480 xc:lime -quality 90 "$TAKE/$f" ;;
        199) convert -size 640x480 xc:blue -quality 90 "$TAKE/$f" ;;
        200) convert -size 640x480 xc:magenta -quality 90 "$TAKE/$f" ;;
        *) cp "$WORK/grey.jpg" "$TAKE/$f" ;;
    esac
    if [ "$i" -eq 1 ]; then echo "$f 3"; else echo "$f 1"; fi
done >"$TAKE/take.txt"

start_xvfb
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window

# The strip: cells 70 wide from its inner edge; thumbnails 64x48 under a
# 3-pixel hold band; the status line's box.
STRIP_X=$((MAIN_X + 7)); STRIP_Y=$((MAIN_Y + 529))
STATUS_X=$((MAIN_X + 8)); STATUS_Y=$((MAIN_Y + 713))
# The duration control's value field.
DUR_X=$((MAIN_X + 135)); DUR_Y=$((MAIN_Y + 622))

cell_colour_is() {  # cell_colour_is CELL_ON_SCREEN R G B
    near $(pixel $((STRIP_X + $1 * 70 + 35)) $((STRIP_Y + 28))) "$2" "$3" "$4"
}
# Text on the status line: dark glyph pixels and a light background, or the
# error colour's white glyphs on dark red.
status_has_text() {
    local lo hi
    lo=$(area_min "$STATUS_X" "$STATUS_Y" 600 18)
    hi=$(area_max "$STATUS_X" "$STATUS_Y" 600 18)
    [ "$lo" -lt 80 ] && [ "$hi" -gt 150 ]
}
status_is_error() {
    near $(pixel $((MAIN_X + 700)) $((MAIN_Y + 713))) 139 0 0
}
status_crop() {
    convert "$SHOT" -crop "600x18+$STATUS_X+$STATUS_Y" +repage -depth 8 rgb:- | md5sum
}
live_in_view() {
    screenshot && near $(pixel $((VX + 200)) $((VY + 120))) 255 0 0 &&
        near $(pixel $((VX + 520)) $((VY + 360))) 255 255 0
}
wait_for 60 live_in_view || fail "no live view"

# ---- The status line keeps each command's message -----------------------------
# held_after STEP: 2 s after the step, while the view goes on drawing, the
# line still says something, and something else than before the step.
LAST=""
held_after() {
    sleep 2
    screenshot
    status_has_text || fail "the status line is blank 2 s after $1"
    local now
    now=$(status_crop)
    [ "$now" != "$LAST" ] || fail "the status line did not change after $1"
    LAST=$now
}
point_at $((VX + 360)) $((VY + 200))
xdotool key Home Right
wait_for 30 eval 'screenshot && near $(pixel $((VX + 360)) $((VY + 240))) 0 255 0' ||
    fail "→ does not show capture 2"
xdotool key d
wait_for 30 captures_listed "$TAKE" 201 || fail "D did not hold capture 2"
held_after "D"
xdotool key plus
wait_for 30 eval '[ "$(sed -n 3p "$TAKE/take.txt")" = "take_00002.jpg 2" ]' || fail "+ did nothing"
held_after "+"
xdotool key ctrl+z
wait_for 30 eval '[ "$(sed -n 3p "$TAKE/take.txt")" = "take_00002.jpg 1" ]' || fail "undo did nothing"
held_after "undo"
xdotool key ctrl+shift+z
wait_for 30 eval '[ "$(sed -n 3p "$TAKE/take.txt")" = "take_00002.jpg 2" ]' || fail "redo did nothing"
held_after "redo"
xdotool key Delete
wait_for 30 captures_listed "$TAKE" 200 || fail "Delete did nothing"
held_after "Delete"
xdotool key ctrl+e
choose_file Exportar "$WORK/out.avi"
wait_for 120 test -s "$WORK/out.avi" || fail "no export"
point_at $((VX + 360)) $((VY + 200))
held_after "export"
xdotool key End
wait_for 30 live_in_view || fail "End does not come back to the camera"
pass "undo, redo, Delete, D, +, export: the status line still says it 2 s later, live view on"

# Undo of everything, then once more: "Nada a desfazer." stays.
for _ in 1 2 3 4 5 6; do xdotool key ctrl+z; sleep 0.3; done
held_after "undo with nothing left to undo"
# H: the session's messages, in a window of their own.
xdotool key h
wait_for 30 has_window "Mensagens desta" || fail "H does not open the messages"
HIST=$(window_by_title "Mensagens desta")
read_geometry "$HIST"
screenshot
[ "$(area_min $((WX + 10)) $((WY + 10)) 300 100)" -lt 80 ] || fail "the messages window is empty"
xdotool windowunmap "$HIST"
point_at $((VX + 360)) $((VY + 200))
pass "H lists the session's messages"

# ---- The strip of 200 captures --------------------------------------------------
# The capture point in the middle: capture 50 selected, Space inserts after it
# and the live cell stands there.
xdotool key Home
for _ in $(seq 1 49); do xdotool key Right; done
xdotool key space
wait_for 30 captures_listed "$TAKE" 201 || fail "Space did not capture in the middle"
sleep 1
# The scroll bar: its far right end shows the end of the take.
xdotool mousemove $((MAIN_X + 720)) $((MAIN_Y + 597)) click 1
point_at $((VX + 360)) $((VY + 200))
ends_with_blue_magenta() {
    screenshot && cell_colour_is 8 0 0 255 && cell_colour_is 9 255 0 255
}
wait_for 30 ends_with_blue_magenta ||
    fail "the scroll bar does not reach the captures after the capture point"
# A click there shows the last capture.
xdotool mousemove $((STRIP_X + 9 * 70 + 35)) $((STRIP_Y + 28)) click 1
wait_for 30 eval 'screenshot && near $(pixel $((VX + 360)) $((VY + 240))) 255 0 255' ||
    fail "a click on the last cell does not show capture 200"
pass "scroll bar: captures after a capture point in the middle are reached and chosen"

# Home, then the wheel: scrolled off the start.
point_at $((VX + 360)) $((VY + 200))
xdotool key Home
wait_for 30 eval 'screenshot && cell_colour_is 0 255 0 0' || fail "Home does not show capture 1"
xdotool mousemove $((STRIP_X + 300)) $((STRIP_Y + 28)) click 5 click 5
wait_for 30 eval 'screenshot && ! cell_colour_is 0 255 0 0 && ! cell_colour_is 1 0 255 0' ||
    fail "the wheel does not scroll the strip"
pass "the wheel scrolls the strip"

# ---- A hold is marked ------------------------------------------------------------
# Capture 2 held again (D): the band joins cells 2 and 3 over their gap.
point_at $((VX + 360)) $((VY + 200))
xdotool key Home Right d
wait_for 30 eval '[ "$(sed -n 3p "$TAKE/take.txt")" = "take_00002.jpg 1" ]' || fail "D did not hold"
hold_band() {
    screenshot && near $(pixel $((STRIP_X + 2 * 70)) $((STRIP_Y + 1))) 0 150 255
}
wait_for 30 hold_band || fail "the hold is not marked"
no_band_before_it() {
    ! near $(pixel $((STRIP_X + 1 * 70)) $((STRIP_Y + 1))) 0 150 255
}
no_band_before_it || fail "a capture of its own is marked as a hold"
pass "a hold is marked, joined to the capture it repeats"

# ---- The duration control shows the selected capture's duration --------------------
dur_crop() {
    convert "$SHOT" -crop "30x20+$DUR_X+$DUR_Y" +repage -depth 8 rgb:- | md5sum
}
xdotool key Home
sleep 1; screenshot; SHOWS_RED=$(dur_crop)       # capture 1 lasts 3
xdotool key End
sleep 1; screenshot; SHOWS_NEXT=$(dur_crop)      # the next capture: 1
[ "$SHOWS_RED" != "$SHOWS_NEXT" ] || fail "Duração shows the same for capture 1 (3) and the next (1)"
xdotool key plus plus
sleep 1; screenshot; SHOWS_NEXT3=$(dur_crop)     # the next capture: 3 now
[ "$SHOWS_RED" = "$SHOWS_NEXT3" ] || fail "Duração does not show 3 for capture 1, held 3"
xdotool key minus minus
pass "Duração shows the selected capture's duration (3), and the next capture's with the camera"

# ---- The playhead during playback ---------------------------------------------------
# The first orange column of the strip's thumbnail row, or nothing.
playhead_x() {
    convert "$SHOT" -crop "716x1+$STRIP_X+$((STRIP_Y + 28))" +repage -depth 8 txt:- |
        awk -F'[ ,:()]+' '$3 > 230 && $4 > 110 && $4 < 170 && $5 < 40 { print $1; exit }'
}
xdotool key Home p
FIRST=""
MOVED=0
for _ in $(seq 1 40); do
    screenshot
    x=$(playhead_x)
    if [ -n "$x" ]; then
        if [ -z "$FIRST" ]; then FIRST=$x; elif [ "$x" != "$FIRST" ]; then MOVED=1; break; fi
    fi
    sleep 0.1
done
xdotool key Escape
[ -n "$FIRST" ] || fail "no playhead on the strip while playing"
[ "$MOVED" -eq 1 ] || fail "the playhead stays at x=$FIRST while the take plays"
wait_for 30 eval 'screenshot && [ -z "$(playhead_x)" ]' || fail "the playhead stays after playback"
pass "a playhead runs along the strip while the take plays, and goes when it stops"

# ---- An error has its own colour and stays ---------------------------------------------
# A camera unplugged: Space then refuses, in the error colour, which the
# failing retries in the background do not replace.
kill_program
mkdir -p "$WORK/take2"
plug_camera red
start_capture --source "x11grab:$CAMERA_DISPLAY.0" "$WORK/take2"
open_capture_window
wait_for 60 eval 'screenshot && near $(pixel $((VX + 200)) $((VY + 120))) 255 0 0' ||
    fail "the camera's red screen is not shown"
unplug_camera
wait_for 60 eval 'screenshot && ! near $(pixel $((VX + 200)) $((VY + 120))) 255 0 0' ||
    fail "the unplugged camera still shows"
sleep 1
point_at $((VX + 360)) $((VY + 200))
xdotool key space
wait_for 30 eval 'screenshot && status_is_error' || fail "a refused capture is not said as an error"
sleep 4  # a reconnection attempt or more
screenshot
status_is_error && status_has_text || fail "the error did not stay on the status line"
pass "an error stays on the status line in its own colour"
