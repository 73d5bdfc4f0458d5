#!/bin/bash
# The take's frame rate in zivo-capture: a new take is at 24 and take.txt
# says so on its first line; a take made before takes had a rate stays at
# 30 with no such line; the Quadros/s menu sets 12, and an export of the
# take then has its frames at 12 a second (frame count and r_frame_rate);
# the window shows the count of captures and the length in seconds.
. "$(dirname "$0")/lib.sh" "$1"

command -v ffprobe >/dev/null || fail "missing test tool: ffprobe"
start_xvfb
open_capture() {
    start_capture --source "$(quadrants_source)" "$1"
    open_capture_window
}
lines() {
    captures_listed "$@"
}

NEW="$WORK/new"
open_capture "$NEW"
xdotool key space
wait_for 30 lines "$NEW" 1 || fail "Space did not capture"
[ "$(head -n1 "$NEW/take.txt")" = "#rate 24" ] || fail "new take: $(cat "$NEW/take.txt")"
pass "a new take is at 24: \"#rate 24\" on the first line"

# Three more captures of durations 2, 3 and 6 (12 frames in all), then 12/s.
xdotool key plus space
wait_for 30 lines "$NEW" 2 || fail "second capture"
xdotool key plus space
wait_for 30 lines "$NEW" 3 || fail "third capture"
xdotool key plus plus plus space
wait_for 30 lines "$NEW" 4 || fail "fourth capture"
# The menu opens with 24 under the pointer: two up is 12.
xdotool mousemove $((MAIN_X + 486 + 30)) $((MAIN_Y + 668 + 18)) click 1
sleep 1
xdotool key Up Up Return
rate_12() {
    [ "$(head -n1 "$NEW/take.txt")" = "#rate 12" ]
}
wait_for 30 rate_12 || fail "the menu did not set 12: $(cat "$NEW/take.txt")"
[ "$(grep -v '^#' "$NEW/take.txt" | awk '{s += $2} END {print s}')" -eq 12 ] ||
    fail "take.txt: $(cat "$NEW/take.txt")"
pass "Quadros/s sets 12 in take.txt"

point_at $((MAIN_X + 365)) $((MAIN_Y + 245))
xdotool key ctrl+e
choose_file Exportar "$WORK/out.avi"
probe() {
    ffprobe -v error -select_streams v:0 -count_frames -show_entries \
        stream=nb_read_frames,r_frame_rate -of csv=p=0 "$WORK/out.avi" 2>/dev/null
}
exported() {
    [ "$(probe)" = "12/1,12" ]
}
wait_for 120 exported || fail "export at 12: $(probe)"
pass "the AVI export has 12 frames at 12/1: one second"

# Kept between sessions: the next new take starts at 12.
NEXT="$WORK/next"
xdotool key Escape
kill_program
open_capture "$NEXT"
xdotool key space
wait_for 30 lines "$NEXT" 1 || fail "no capture in the next take"
[ "$(head -n1 "$NEXT/take.txt")" = "#rate 12" ] || fail "next take: $(cat "$NEXT/take.txt")"
pass "the rate chosen is the next new take's"

# A take made before: no rate line, and none is added.
kill_program
OLD="$WORK/old"
mkdir -p "$OLD"
convert -size 640x480 xc:red -quality 95 "$OLD/take_00001.jpg"
echo "take_00001.jpg 3" >"$OLD/take.txt"
open_capture "$OLD"
xdotool key space
wait_for 30 lines "$OLD" 2 || fail "no capture in the old take"
[ "$(cat "$OLD/take.txt")" = "$(printf 'take_00001.jpg 3\ntake_00002.jpg 1')" ] ||
    fail "old take: $(cat "$OLD/take.txt")"
pass "an older take stays at 30, without a rate line"
