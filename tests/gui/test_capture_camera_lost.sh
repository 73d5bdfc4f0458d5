#!/bin/bash
# zivo-capture when its camera goes: a source that ends after a second
# brings the status message and the memory view, and the program runs on;
# while the dying camera runs into its time-out the window still answers.
# A source that cannot be opened: a clear message, and the program runs.
. "$(dirname "$0")/lib.sh" "$1"

start_xvfb
status_has_text() {
    # Dark text in the status line (its background is the pale panel colour).
    screenshot && [ "$(area_min $((MAIN_X + 8)) $((MAIN_Y + 713)) 500 18)" -lt 80 ]
}
status_painted() {
    # A window just mapped is black until its first draw.
    screenshot && [ "$(area_max $((MAIN_X + 8)) $((MAIN_Y + 713)) 500 18)" -gt 150 ]
}
source_ended() {
    grep -q "ended" "$WORK/stderr"
}
open_capture_window() {
    wait_window ZIVO-CAPTURA
    MAIN_X=$WX; MAIN_Y=$WY
    point_at $((MAIN_X + 365)) $((MAIN_Y + 245))
}

# While the camera dies (its time-out is about 11 s after the last picture)
# Escape is taken at once.
start_capture --source "$(quadrants_source :d=1)" "$WORK/take1"
open_capture_window
wait_for 60 source_ended || fail "the source did not end"
xdotool key Escape
wait_player_exit 5
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
grep -q "memory view" "$WORK/stderr" && fail "the camera's time-out came first"
pass "the window answers while the camera dies"

start_capture --source "$(quadrants_source :d=1)" "$WORK/take2"
open_capture_window
wait_for 30 status_painted || fail "the status line is not drawn"
status_has_text && fail "a message before the camera went"
lost() {
    grep -q "^No camera picture: memory view$" "$WORK/stderr"
}
wait_for 120 lost || fail "the view did not fall back to memory"
wait_for 30 status_has_text || fail "no message in the status line"
wait_for 30 area_is_black $((MAIN_X + VIEW_DX + 40)) $((MAIN_Y + VIEW_DY + 60)) 640 420 ||
    fail "the view does not show the (empty) memory"
xdotool key space
wait_for 30 grep -q "^No camera picture: nothing captured$" "$WORK/stderr" ||
    fail "Space without a camera"
[ -e "$WORK/take2/take_00001.jpg" ] && fail "a capture without a camera"
player_gone && fail "the program ended"
pass "source ended: message, memory view, the program runs on"
xdotool key Escape
wait_player_exit 30

start_capture --source "lavfi:nosuchfilter" "$WORK/take3"
open_capture_window
wait_for 60 has_dialog || fail "no message box for a source that cannot be opened"
grep -q "cannot open lavfi:nosuchfilter" "$WORK/stderr" || fail "stderr: $(cat "$WORK/stderr")"
answer_dialog Return
player_gone && fail "the program ended"
pass "source that cannot be opened: a message box, the program runs"
point_at $((MAIN_X + 365)) $((MAIN_Y + 245))
xdotool key Escape
wait_player_exit 30
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
