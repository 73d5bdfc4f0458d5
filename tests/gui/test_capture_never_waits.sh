#!/bin/bash
# zivo-capture's window never waits on a camera or on its preferences file:
# a FIFO in the preferences' place does not stop the start; a source that
# never opened is searched for until it comes; while a camera
# is lost the searches (detection with the system's camera drivers loaded,
# a stills camera that answers every call with a time-out after seconds)
# run beside the window, which answers within 100 ms all along and says it
# is looking for the camera; Space then captures nothing and says so. A
# stills camera found with no source named stays the one looked for: never
# replaced by the test pattern, and taken back when it returns. The stills
# settings dialog opens at once behind a slow shot and fills in after it.
# SIGTERM quits as Ctrl+Q does, keeping the photograph being taken.
. "$(dirname "$0")/lib.sh" "$1"

CAMERA="$WORK/camera"
mkdir -p "$CAMERA"
TEST_CAMLIBS="$BUILD_DIR/tests/camlibs"
[ -e "$TEST_CAMLIBS/zivo_test_camera.so" ] || fail "no test camera driver in $TEST_CAMLIBS"
STILLS="gphoto2:Zivo Test Camera@disk:$CAMERA"
start_xvfb

status_has_text() {
    screenshot && [ "$(area_min $((MAIN_X + 8)) $((MAIN_Y + 713)) 500 18)" -lt 80 ]
}
# The 600x400 live view of the test camera fills the view: red top left,
# white bottom right.
shows_quadrants() {
    screenshot || return 1
    near $(pixel $((VX + 150)) $((VY + 120))) 255 0 0 &&
        near $(pixel $((VX + 600)) $((VY + 400))) 255 255 255
}
count() {
    grep -c "$1" "$WORK/stderr"
}
count_above() {
    [ "$(count "$1")" -gt "$2" ]
}
# pings_for SECONDS: the window answers every ~150 ms within 100 ms.
pings_for() {
    : >"$WORK/pings"
    local end=$((SECONDS + $1))
    while [ "$SECONDS" -lt "$end" ]; do
        answers_within 100 || fail "the window did not answer within 100 ms: $(tr '\n' ' ' <"$WORK/pings")"
        sleep 0.15
    done
    [ "$(wc -l <"$WORK/pings")" -ge $(($1 * 3)) ] || fail "too few pings: $(cat "$WORK/pings")"
    echo "$(wc -l <"$WORK/pings") pings, longest $(sort -n "$WORK/pings" | tail -n1) ms"
}
quit_program() {
    point_at $((VX + 360)) $((VY + 200))
    xdotool key ctrl+q
    wait_player_exit 30
    [ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
}

# ---- A FIFO where the preferences file is ------------------------------------
mkdir -p "$WORK/home/.config/zivo"
mkfifo "$WORK/home/.config/zivo/zivo-capture.conf"
start_capture --source "$(quadrants_source)" "$WORK/take1"
open_capture_window
wait_for 30 has_dialog || fail "no word of the preferences file that is no file"
grep -q "^Preferences: " "$WORK/stderr" || fail "stderr: $(cat "$WORK/stderr")"
answer_dialog Return
answers_within 100 || fail "the window does not answer"
pass "a FIFO as the preferences file: the program starts and says so"
quit_program
rm -f "$WORK/home/.config/zivo/zivo-capture.conf"

# ---- A source that never opened is searched for until it is there --------------
start_capture --source "$WORK/later.mp4" "$WORK/take5"
open_capture_window
wait_for 60 has_dialog || fail "no message for the source that does not open"
answer_dialog Return
wait_for 30 count_above "^NO CAMERA FOUND$" 1 || fail "the source is not searched for again"
command -v ffmpeg >/dev/null || fail "missing test tool: ffmpeg"
ffmpeg -v error -f lavfi -i "testsrc2=size=640x480:rate=30:d=2" -pix_fmt yuv420p "$WORK/tmp.mp4" ||
    fail "cannot make the video"
mv "$WORK/tmp.mp4" "$WORK/later.mp4"
wait_for 30 grep -q "^Camera back$" "$WORK/stderr" || fail "the source that came was not taken"
view_lit() {
    screenshot && [ "$(area_max $((VX + 100)) $((VY + 100)) 400 200)" -gt 150 ]
}
wait_for 30 view_lit || fail "the live view did not come"
pass "a source that never opened: searched for, and shown once it is there"
quit_program

# ---- No camera, the system's camera drivers loaded at every search ----------
start_capture --source gphoto2: "$WORK/take2"
open_capture_window
wait_for 60 has_dialog || fail "no message for the camera not found"
answer_dialog Return
wait_for 10 status_has_text || fail "the status line says nothing"
searches=$(count "^NO CAMERA FOUND$")
took=$(pings_for 20)
[ "$(count "^NO CAMERA FOUND$")" -ge $((searches + 4)) ] ||
    fail "too few searches in 20 s: $(count "^NO CAMERA FOUND$")"
status_has_text || fail "the status line lost its message"
pass "no camera, searched again and again with the system's drivers: $took"
quit_program

# ---- A stills camera that stops answering (every call times out) -------------
export CAMLIBS="$TEST_CAMLIBS"
start_capture --source "$STILLS" "$WORK/take3"
open_capture_window
wait_for 60 shows_quadrants || fail "no live view of the stills camera"
echo "hang 2500" >"$CAMERA/control"
wait_for 30 grep -q "^No camera picture: memory view$" "$WORK/stderr" || fail "the camera was not seen to go"
took=$(pings_for 20)
wait_for 10 status_has_text || fail "the status line says nothing"
xdotool key space
wait_for 5 grep -q "^No camera picture: nothing captured$" "$WORK/stderr" ||
    fail "Space without the camera"
sleep 3
[ -e "$WORK/take3/take.txt" ] && [ -n "$(take_captures "$WORK/take3")" ] &&
    fail "a capture without the camera: $(cat "$WORK/take3/take.txt")"
grep -q "^Camera back$" "$WORK/stderr" && fail "a camera that does not answer counted as back"
: >"$CAMERA/control"
wait_for 60 grep -q "^Camera back$" "$WORK/stderr" || fail "the camera did not come back"
wait_for 30 shows_quadrants || fail "no live view after it came back"
pass "stills camera timing out: $took; Space takes nothing; back when it answers"

# ---- The settings dialog behind a slow shot: open at once, filled after --------
echo "slow 3000" >"$CAMERA/control"
xdotool key space
sleep 0.2
xdotool key c
wait_for 2 has_window Ajustes || fail "the settings dialog did not open at once behind a shot"
wait_window Ajustes
DIALOG=$WIN
heading_shown() {  # the first heading's dark text
    screenshot && [ "$(area_min $((WX + 10)) $((WY + 8)) 200 16)" -lt 80 ]
}
heading_shown && fail "the dialog shows settings before the camera could answer"
WIN_PING=$DIALOG answers_within 100 || fail "the settings dialog does not answer: $(cat "$WORK/pings")"
wait_for 30 heading_shown || fail "the settings never came"
wait_for 5 grep -q "^Shot take_00001.jpg$" "$WORK/stdout" || fail "the shot asked first did not end"
point_at $((WX + 200)) $((WY + 300))
xdotool key Escape
wait_for 30 no_window Ajustes || fail "the settings dialog stayed open"
open_capture_window
pass "settings behind a slow shot: the dialog opens at once and fills in after the shot"

# ---- SIGTERM during a slow shot: the photograph is kept --------------------------
echo "slow 1500" >"$CAMERA/control"
xdotool key space
sleep 0.3
kill -TERM "$PLAYER_PID"
wait_player_exit 30
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS after SIGTERM"
[ "$(take_captures "$WORK/take3")" = "$(printf 'take_00001.jpg 1\ntake_00002.jpg 1')" ] ||
    fail "the photograph under way at SIGTERM: $(cat "$WORK/take3/take.txt")"
cmp -s "$WORK/take3/take_00002.jpg" "$CAMERA/shots/IMG_0002.JPG" || fail "not the camera's photograph"
pass "SIGTERM: the shot under way is finished and kept, then the program ends"
: >"$CAMERA/control"

# ---- A detected stills camera stays the one looked for -------------------------
# Detected with no source named (the camera's folder mounted as a card, in a
# mount namespace of the program's own, as in test_capture_stills.sh).
CARD="$WORK/card"
mkdir -p "$CAMERA/DCIM" "$CARD"
if [ "$(id -u)" = 0 ]; then
    namespace=(unshare --mount --propagation private)
else
    namespace=(unshare --map-root-user --mount --propagation private)
fi
if ! why=$("${namespace[@]}" mount --bind "$CAMERA" "$CARD" 2>&1); then
    echo "skipped: a detected camera (no mount namespace here: $why)"
    exit 0
fi
start_program "${namespace[@]}" sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh \
    "$CAMERA" "$CARD" "$CAPTURE" "$WORK/take4"
open_capture_window
wait_for 60 shows_quadrants || fail "the detected camera's live view is not shown"
echo "vanish" >"$CAMERA/control"
wait_for 30 grep -q "^No camera picture: memory view$" "$WORK/stderr" || fail "the camera was not seen to go"
searches=$(count "^NO CAMERA FOUND$")
wait_for 30 count_above "^NO CAMERA FOUND$" $((searches + 1)) || fail "no searches for the camera"
grep -q "^Camera back$" "$WORK/stderr" && fail "something else taken for the camera"
shows_quadrants && fail "the view is still live"
xdotool key space
wait_for 5 grep -q "^No camera picture: nothing captured$" "$WORK/stderr" ||
    fail "Space without the camera"
: >"$CAMERA/control"
wait_for 60 grep -q "^Camera back$" "$WORK/stderr" || fail "the camera plugged back was not taken"
wait_for 30 shows_quadrants || fail "no live view of the camera plugged back"
[ -e "$WORK/take4/take.txt" ] && [ -n "$(take_captures "$WORK/take4")" ] &&
    fail "a capture while the camera was away: $(cat "$WORK/take4/take.txt")"
pass "a detected stills camera: searched for while away, never the test pattern, back when plugged"
quit_program
