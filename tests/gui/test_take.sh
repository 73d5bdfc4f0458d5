#!/bin/bash
# A take folder (take.txt and its pictures) in the player: given on the
# command line and imported with Ctrl+M, its captures come in take.txt's
# order with their durations, at the take's own 16:9 picture size (not
# boxed into 720x480); --size still sets the animation's size. The take's
# "#rate 12" is the rate Ctrl+E exports at; a picture loaded after it is
# exported at 30 again.
. "$(dirname "$0")/lib.sh" "$1"

TAKE="$WORK/scene1"
mkdir -p "$TAKE"
convert -size 1280x720 xc:'rgb(200,40,40)' "$TAKE/take_00001.jpg"
convert -size 1280x720 xc:'rgb(40,200,40)' "$TAKE/take_00002.jpg"
convert -size 1280x720 xc:'rgb(40,40,200)' "$TAKE/take_00003.jpg"
printf '#rate 12\ntake_00002.jpg 2\ntake_00001.jpg 1 take_00001.cr2\ntake_00003.jpg 3\n' > "$TAKE/take.txt"

start_xvfb
start_player "$TAKE"
open_main_window
VX=$((MAIN_X + VIEW_DX)); VY=$((MAIN_Y + VIEW_DY))

totals_printed() {  # COUNT: lines of the take's totals so far
    [ "$(grep -c "^Total Captures = 3	Total Frames = 6$" "$WORK/stdout")" -ge "$1" ] &&
        grep -q "^Loading take\.\.\.  OK\.$" "$WORK/stdout"
}
wait_for 60 totals_printed 1 || fail "the take's totals were not printed"
pass "zivo-player DIR loads the take: 3 captures, 6 real frames"

view_is() {  # X Y R G B (X Y inside the view)
    screenshot && near $(pixel $((VX + $1)) $((VY + $2))) "$3" "$4" "$5"
}
# 1280x720 fills the 720-wide view: 720x405, black bands of 37 rows above
# and below. Boxed into 720x480 it would have black columns at the sides.
wait_for 60 view_is 360 240 40 200 40 || fail "the first capture of take.txt is not shown"
view_is 3 240 40 200 40 || fail "the picture does not reach the view's left edge"
view_is 716 240 40 200 40 || fail "the picture does not reach the view's right edge"
view_is 360 20 0 0 0 || fail "no black band above a 16:9 picture"
view_is 360 460 0 0 0 || fail "no black band below a 16:9 picture"
pass "the animation has the take's picture size"

press() {  # X of a transport button
    xdotool mousemove $((MAIN_X + $1 + 20)) $((MAIN_Y + 550 + 18)) click 1
}
slider() {
    convert "$SHOT" -crop "265x20+$((MAIN_X + 237))+$((MAIN_Y + 528))" +repage -format '%#' info:
}
screenshot; at_first=$(slider)
press 327  # Pause: the focus leaves the name field
press 416; wait_for 60 view_is 360 240 200 40 40 || fail "Next did not show take_00001"
press 416; wait_for 60 view_is 360 240 40 40 200 || fail "Next did not show take_00003"
screenshot; at_last=$(slider)
press 416; sleep 1
view_is 360 240 40 40 200 || fail "a fourth capture appeared"
[ "$(slider)" = "$at_last" ] || fail "the slider moved past the third capture"
[ "$at_last" != "$at_first" ] || fail "the slider did not move"
pass "captures in take.txt's order, three of them; the slider follows"

# Ctrl+M on the take folder imports it the same way.
press 237; wait_for 60 view_is 360 240 40 200 40 || fail "First did not show take_00002"
xdotool key ctrl+m
choose_file "Importar" "$TAKE/"
wait_for 60 totals_printed 2 || fail "the import did not print the take's totals"
wait_for 60 view_is 360 240 40 200 40 || fail "the import does not start on take.txt's first"
view_is 3 240 40 200 40 || fail "the import is not at the take's size"
grep -q "^Importing JPG files" "$WORK/stdout" && fail "the take was imported as a JPEG folder"
pass "Ctrl+M imports the take with its order, durations and size"

kill "$PLAYER_PID"; wait "$PLAYER_PID" 2>/dev/null; PLAYER_PID=
# --size wins over the take's size: 720x480 boxes the 16:9 picture again.
start_player --size 720x480 "$TAKE"
open_main_window
VX=$((MAIN_X + VIEW_DX)); VY=$((MAIN_Y + VIEW_DY))
wait_for 60 totals_printed 1 || fail "the take's totals were not printed with --size"
wait_for 60 view_is 360 240 40 200 40 || fail "the take is not shown with --size"
view_is 3 240 0 0 0 || fail "--size 720x480 did not set the animation's size"
pass "--size sets the animation's size over the take's"

# Ctrl+E writes the take at its own rate: 12 a second, one picture per real
# frame (6); a picture loaded afterwards goes back to 30.
command -v ffprobe >/dev/null || fail "missing test tool: ffprobe"
export_to() {  # NAME
    xdotool mousemove $((MAIN_X + 327 + 20)) $((MAIN_Y + 550 + 18)) click 1
    xdotool key ctrl+e
    choose_file Exportar "$1"
}
video_is() {  # NAME "W,H,RATE,FRAMES"
    [ -s "$1" ] &&
        ffprobe -v error -select_streams v:0 -count_frames \
            -show_entries stream=width,height,r_frame_rate,nb_read_frames -of csv=p=0 "$1" \
            2>/dev/null | grep -qx "$2"
}
export_to "$WORK/scene1.avi"
wait_for 120 video_is "$WORK/scene1.avi" "720,480,12/1,6" ||
    fail "the take was not exported at 12 frames a second"
pass "Ctrl+E exports the take at its #rate"

type_into_field "$TAKE/take_00001.jpg"
picture_loaded() {
    grep -q "^Total Captures = 1	Total Frames = 1$" "$WORK/stdout"
}
wait_for 60 picture_loaded || fail "the picture did not load"
export_to "$WORK/one.avi"
wait_for 120 video_is "$WORK/one.avi" "720,480,30/1,1" ||
    fail "a picture loaded after the take was not exported at 30 frames a second"
pass "a picture loaded after the take is exported at 30 again"

# A stills camera's take is kept within 1920x1080 in memory: 40 captures of
# 6000x4000 (72 MB each at full size) load under a 2 GB address-space limit.
kill_program
BIG="$WORK/stills"
mkdir -p "$BIG"
convert -size 6000x4000 xc:'rgb(40,40,200)' -quality 80 "$BIG/take_00001.jpg"
for i in $(seq 1 40); do echo "take_00001.jpg 1"; done >"$BIG/take.txt"
start_program bash -c 'ulimit -v 2000000 && exec "$0" "$@"' "$PLAYER" "$BIG"
big_loaded() {
    grep -q "^Total Captures = 40	Total Frames = 40$" "$WORK/stdout"
}
wait_for 180 big_loaded || fail "the stills take did not load: $(tail -n 3 "$WORK/stderr")"
sleep 1
player_gone && fail "the player ended: $(tail -n 3 "$WORK/stderr")"
pass "a take of 6000x4000 pictures loads within 1920x1080 under a memory limit"

# Exported, a take is read from its files at their own size, not from the
# animation kept for the screen: 2560x1440 captures give a 2560x1440 video.
kill_program
WIDE="$WORK/wide"
mkdir -p "$WIDE"
convert -size 2560x1440 xc:'rgb(200,40,40)' "$WIDE/take_00001.jpg"
convert -size 2560x1440 xc:'rgb(40,200,40)' "$WIDE/take_00002.jpg"
printf 'take_00001.jpg 2\ntake_00002.jpg 1\n' >"$WIDE/take.txt"
start_player "$WIDE"
open_main_window
wide_loaded() {
    grep -q "^Total Captures = 2	Total Frames = 3$" "$WORK/stdout"
}
wait_for 60 wide_loaded || fail "the 2560x1440 take did not load"
export_to "$WORK/wide.avi"
wait_for 120 video_is "$WORK/wide.avi" "2560,1440,30/1,3" ||
    fail "the take was not exported at its files' size: $(ffprobe -v error -select_streams v:0 \
        -show_entries stream=width,height -of csv=p=0 "$WORK/wide.avi" 2>&1)"
pass "a take is exported from its files at their own size"
