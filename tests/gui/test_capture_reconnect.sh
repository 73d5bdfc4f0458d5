#!/bin/bash
# zivo-capture with a camera that is unplugged and plugged back: the screen
# of a second X server, grabbed with x11grab, which the test stops and
# starts again. Unplugged: memory view and an error on the status line,
# Space captures nothing, the retries fail quietly and the window answers;
# plugged back, the program brings it back by itself and the error goes,
# and the next time L brings it back at once. The take goes on.
. "$(dirname "$0")/lib.sh" "$1"

start_xvfb
view_shows() {
    screenshot && near $(pixel $((MAIN_X + VIEW_DX + 200)) $((MAIN_Y + VIEW_DY + 150))) "$@"  # away from the pointer
}
backs() {
    grep -c "^Camera back$" "$WORK/stderr"
}
losses() {
    grep -c "^No camera picture: memory view$" "$WORK/stderr"
}
# count_is FUNCTION N, count_above FUNCTION N: for wait_for, which runs
# its command again each time.
count_is() {
    [ "$("$1")" -eq "$2" ]
}
count_above() {
    [ "$("$1")" -gt "$2" ]
}

plug_camera red
start_capture --source "x11grab:$CAMERA_DISPLAY.0" "$WORK/take"
open_capture_window
wait_for 60 view_shows 255 0 0 || fail "the camera's red screen is not shown"
pass "x11grab camera shown"

unplug_camera
wait_for 10 count_is losses 1 || fail "the unplugged camera was not seen"
wait_for 10 view_shows 0 0 0 || fail "no memory view (of the empty take)"
# The retries (every 3 s) find nothing; the window answers meanwhile.
for i in 1 2 3 4 5 6 7 8; do
    answers_within 200 || fail "the window did not answer while retrying: $(cat "$WORK/pings")"
    sleep 0.5
done
[ "$(backs)" -eq 0 ] || fail "a camera still unplugged counted as back"
screenshot && status_line_is_error || fail "the lost camera is not said in the error colour"
xdotool key space
wait_for 5 grep -q "^No camera picture: nothing captured$" "$WORK/stderr" ||
    fail "Space without a camera"
sleep 2
screenshot && status_line_is_error || fail "Space without a camera is not said as an error"
[ -e "$WORK/take/take_00001.jpg" ] && fail "a capture without a camera"
pass "unplugged: memory view, an error; Space captures nothing; the window answers"

plug_camera lime
wait_for 15 count_is backs 1 || fail "the camera did not come back by itself"
sleep 2
screenshot && ! status_line_is_error || fail "the camera is back, yet the line still says it is lost"
wait_for 30 view_shows 0 255 0 || fail "the live view did not come back by itself"
xdotool key space
wait_for 30 grep -q "^take_00001.jpg 1$" "$WORK/take/take.txt" || fail "no capture after coming back"
pass "plugged back: back by itself, live view and take go on"

# L: plugged back just after a retry failed, so that L (not the next retry)
# brings it back. On a loaded machine a retry can still come first: then
# the round is tried again.
failed_opens() {
    grep -c "^NO CAMERA FOUND$" "$WORK/stderr"
}
by_l=
for round in 1 2 3; do
    unplug_camera
    wait_for 10 count_is losses $((round + 1)) || fail "unplugging number $((round + 1)) was not seen"
    opens=$(failed_opens)
    wait_for 10 count_above failed_opens "$opens" || fail "no retry seen"
    before=$(backs)
    plug_camera blue
    if [ "$(backs)" -gt "$before" ]; then
        wait_for 30 view_shows 0 0 255 || fail "the camera's blue screen is not shown"
        continue
    fi
    xdotool key l
    wait_for 5 count_is backs $((before + 1)) || fail "L did not bring the camera back"
    by_l=1
    break
done
[ -n "$by_l" ] || fail "a retry came before L in every round"
wait_for 30 view_shows 0 0 255 || fail "the camera's blue screen is not shown after L"
xdotool key space
wait_for 30 grep -q "^take_00002.jpg 1$" "$WORK/take/take.txt" || fail "no capture after L"
pass "plugged back again: L brings it back, the take goes on"

xdotool key ctrl+q
wait_player_exit 30
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
expect_take_lines() {
    [ "$(take_captures "$WORK/take")" = "$(printf '%s\n' "$@")" ]
}
expect_take_lines "take_00001.jpg 1" "take_00002.jpg 1" ||
    fail "take.txt: $(cat "$WORK/take/take.txt")"
