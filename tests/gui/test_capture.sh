#!/bin/bash
# zivo-capture on a known live source: the picture on screen upright and
# moving; L shows the memory view and O the onion-skin blend; Space captures
# whichever widget has the focus, each capture written at once with its
# duration; after kill -9 the take comes back; Ctrl+E exports an AVI of the
# summed durations; BackSpace moves the last capture into removed/; P plays
# and Escape stops the playing; Escape never quits, Ctrl+Q quits with
# status 0.
. "$(dirname "$0")/lib.sh" "$1"

command -v ffprobe >/dev/null || fail "missing test tool: ffprobe"
TAKE="$WORK/take"
start_xvfb
start_capture --source "$(quadrants_source)" "$TAKE"

# A pixel of the 640x480 picture, drawn 40 columns into the 720x480 view.
probe() {
    pixel $((VX + 40 + $1)) $((VY + $2))
}
# shows R1 G1 B1 R2 G2 B2 ...: the quadrants' middles (top left, top right,
# bottom left, bottom right) have these colours.
shows() {
    screenshot || return 1
    near $(probe 160 120) "$1" "$2" "$3" && near $(probe 480 120) "$4" "$5" "$6" &&
        near $(probe 160 360) "$7" "$8" "$9" && near $(probe 480 360) "${10}" "${11}" "${12}"
}
QUADRANTS=(255 0 0 0 255 0 0 0 255 255 255 0)

open_capture_window
wait_for 60 shows "${QUADRANTS[@]}" || fail "the live picture is not on screen as sent"
band() {
    screenshot && convert "$SHOT" -crop "640x1+$((VX + 40))+$((VY + 240))" +repage -depth 8 rgb:- |
        md5sum
}
first=$(band)
moved() {
    [ "$(band)" != "$first" ]
}
wait_for 30 moved || fail "the live picture does not move"
pass "the live picture is on screen, upright, not mirrored, moving"

xdotool key l
wait_for 30 area_is_black $((VX + 40)) $((VY + 60)) 640 420 || fail "L did not show the empty memory"
xdotool key l
wait_for 30 shows "${QUADRANTS[@]}" || fail "L again did not come back to the camera"
pass "L: memory view and back"

# Over an empty memory the blend is a² x live: 0.5625 x 255.
xdotool key o
wait_for 30 shows 143 0 0 0 143 0 0 0 143 143 143 0 || fail "O did not blend"
xdotool key o
wait_for 30 shows "${QUADRANTS[@]}" || fail "O again did not end the blend"
pass "O: onion-skin blend"

# A button with the focus (Cebola, clicked twice) must not take Space.
cebola_x=$((MAIN_X + 206 + 29)); row_y=$((MAIN_Y + 616 + 18))
xdotool mousemove "$cebola_x" "$row_y" click 1 click 1
point_at $((VX + 360)) $((VY + 200))
listed() {
    captures_listed "$TAKE" "$1"
}
xdotool key space
wait_for 30 listed 1 || fail "Space did not capture"
xdotool key space
wait_for 30 listed 2 || fail "the second Space did not capture"
xdotool key plus space
wait_for 30 listed 3 || fail "the third Space did not capture"
expect_take "$TAKE" "#rate 24" "take_00001.jpg 1" "take_00002.jpg 1" "take_00003.jpg 2"
shows "${QUADRANTS[@]}" || fail "Space changed the view"
pass "Space: three captures, files and take.txt, whatever has the focus"

kill_program
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window
grep -q "^Total Captures = 3	Total Frames = 4$" "$WORK/stdout" ||
    fail "the take did not come back: $(cat "$WORK/stdout")"
xdotool key l
wait_for 30 shows "${QUADRANTS[@]}" || fail "the memory view does not show the last capture"
xdotool key l
pass "kill -9 and again: three captures with their durations"

xdotool key ctrl+e
choose_file Exportar "$WORK/out.avi"
frames_of() {
    ffprobe -v error -select_streams v:0 -count_frames -show_entries \
        stream=width,height,nb_read_frames -of csv=p=0 "$1" 2>/dev/null
}
exported() {
    [ "$(frames_of "$WORK/out.avi")" = "640,480,4" ]
}
wait_for 120 exported || fail "Ctrl+E: $(frames_of "$WORK/out.avi")"
pass "Ctrl+E exports an AVI of 1 + 1 + 2 frames"

xdotool key BackSpace
wait_for 30 listed 2 || fail "BackSpace did not take the capture back"
[ -f "$TAKE/removed/take_00003.jpg" ] && [ ! -e "$TAKE/take_00003.jpg" ] ||
    fail "the capture taken back is not in removed/"
pass "BackSpace: the last capture moves into removed/"

# A long capture to play: P, then Escape stops the playing, not the program.
xdotool key --repeat 49 plus
xdotool key space
wait_for 30 listed 3 || fail "no long capture"
[ "$(tail -n1 "$TAKE/take.txt")" = "take_00004.jpg 50" ] || fail "take.txt: $(cat "$TAKE/take.txt")"
xdotool key p Escape
wait_for 30 shows "${QUADRANTS[@]}" || fail "no picture after Escape while playing"
player_gone && fail "Escape while playing ended the program"
xdotool key Escape
sleep 1
player_gone && fail "Escape ended the program"
xdotool key ctrl+q
wait_player_exit 30
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
pass "P plays, Escape stops it and never quits; Ctrl+Q quits with status 0"
