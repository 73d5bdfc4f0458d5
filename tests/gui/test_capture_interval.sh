#!/bin/bash
# zivo-capture's interval capture and test shots: 5 captures at 1 s asked
# over the control connection land 1 s apart (each within 250 ms of its
# time, with no drift), counted down
# in the view's corner; a camera unplugged pauses an interval, plugged back
# resumes it with the missed captures said, and a key stops it. T writes a
# test shot into tests/ and leaves the take as it was.
. "$(dirname "$0")/lib.sh" "$1"

CLIENT="$BUILD_DIR/control_client"
start_xvfb
corner_counts_down() {
    # The countdown's dark red box in the view's top right corner: a row
    # under its text.
    screenshot && [ "$(convert "$SHOT" -crop "220x1+$((VX + 500))+$((VY + 31))" +repage -depth 8 \
        txt:- | grep -cE '\((1[0-9]{2}|[89][0-9]),0,0\)')" -gt 20 ]
}

mkdir -m 0700 "$WORK/run"
export XDG_RUNTIME_DIR="$WORK/run"
SOCK="$WORK/run/zivo-capture.sock"
TAKE="$WORK/take"
plug_camera teal
start_capture --source "x11grab:$CAMERA_DISPLAY.0" --control "$TAKE"
open_capture_window
wait_for 30 test -S "$SOCK" || fail "no control socket"

# ---- 5 at 1 s --------------------------------------------------------------------------
"$CLIENT" "unix:$SOCK" --wait captured=5 --wait interval_stopped --timeout 30 \
    '{"cmd": "interval", "seconds": 1, "count": 5}' >"$WORK/c1" &
RUN=$!
wait_for 5 corner_counts_down || fail "no countdown in the view's corner"
cp "$SHOT" "$WORK/countdown.png"
wait "$RUN" || fail "the interval did not end with 5 captures: $(cat "$WORK/c1")"
captures_listed "$TAKE" 5 || fail "take.txt: $(cat "$TAKE/take.txt")"
# Each capture within 250 ms of its time on the schedule set at the first:
# one late capture on a loaded machine does not move the next ones (no
# drift), which the gaps alone cannot tell from a wrong interval.
first=
k=0
for f in $(take_captures "$TAKE" | cut -d' ' -f1); do
    t=$(stat -c %.3Y "$TAKE/$f")
    [ -n "$first" ] || first=$t
    if [ -n "${prev:-}" ]; then
        echo "$t - $prev" | bc >>"$WORK/gaps"
    fi
    prev=$t
    late=$(echo "$t - $first - $k" | bc)
    [ "$(echo "$late >= -0.25 && $late <= 0.25" | bc)" = 1 ] ||
        fail "capture $((k + 1)) ${late}s off its time; captures $(tr '\n' ' ' <"$WORK/gaps")s apart"
    k=$((k + 1))
done
grep -q '"event": "interval_stopped", "taken": 5, "missed": 0' "$WORK/c1" || fail "$(cat "$WORK/c1")"
wait_for 5 corner_counts_down && fail "the countdown stayed after the end"
pass "5 captures at 1 s: $(tr '\n' ' ' <"$WORK/gaps")s apart; counted down in the corner"

# ---- paused by the camera unplugged, resumed, stopped by a key ----------------------------
"$CLIENT" "unix:$SOCK" --wait interval_stopped --timeout 60 \
    '{"cmd": "interval", "seconds": 1, "count": 0}' >"$WORK/c2" &
RUN=$!
wait_for 10 captures_listed "$TAKE" 7 || fail "the second interval did not capture"
unplug_camera
sleep 3.5
during=$(take_captures "$TAKE" | wc -l)
plug_camera teal
wait_for 30 grep -q "^Interval resumed: [1-9][0-9]* missed$" "$WORK/stdout" ||
    fail "no resume said: $(cat "$WORK/stdout")"
wait_for 15 captures_listed "$TAKE" $((during + 2)) || fail "no captures after the camera came back"
point_at $((VX + 360)) $((VY + 200))
xdotool key x
wait "$RUN" || fail "a key did not stop the interval: $(cat "$WORK/c2")"
grep -q '"event": "interval_stopped", "taken": [0-9]*, "missed": [1-9]' "$WORK/c2" ||
    fail "no missed captures counted: $(cat "$WORK/c2")"
n=$(take_captures "$TAKE" | wc -l)
sleep 2
[ "$(take_captures "$TAKE" | wc -l)" = "$n" ] || fail "captures went on after the key"
pass "a lost camera paused the interval, its return resumed it ($(grep -o 'missed": [0-9]*' "$WORK/c2")), a key stopped it"

# ---- a test shot ------------------------------------------------------------------------
sleep 1  # the last change's files settled
before=$(md5sum <"$TAKE/take.txt")
files=$(ls "$TAKE" | grep -vx tests | sort)
# The set's light changes: the camera's screen goes orange.
convert -size 320x240 xc:orange "$WORK/orange.png"
DISPLAY=$CAMERA_DISPLAY display -window root "$WORK/orange.png" >/dev/null 2>&1
wait_for 10 eval 'screenshot && near $(pixel $((VX + 200)) $((VY + 120))) 255 165 0' ||
    fail "the camera's orange screen is not shown"
xdotool key t
wait_for 10 test -s "$TAKE/tests/test_00001.jpg" || fail "no test shot in tests/"
[ "$(identify -format '%m' "$TAKE/tests/test_00001.jpg")" = JPEG ] || fail "the test shot is no JPEG"
sleep 1
[ "$(md5sum <"$TAKE/take.txt")" = "$before" ] || fail "the test shot changed take.txt"
[ "$(ls "$TAKE" | grep -vx tests | sort)" = "$files" ] ||
    fail "the test shot changed the take's files: $(ls "$TAKE" | tr '\n' ' ')"
# Memory view: the last capture (teal) on the left, the test shot (orange)
# on the right, still there 2 s later; L goes back to the camera.
beside() {
    screenshot && near $(pixel $((VX + 100)) $((VY + 150))) 0 128 128 &&
        near $(pixel $((VX + 460)) $((VY + 150))) 255 165 0
}
wait_for 10 beside || fail "the test shot is not beside the last capture"
sleep 2
beside || fail "the test shot did not stay beside the last capture"
cp "$SHOT" "$WORK/test_shot.png"
xdotool key l
wait_for 10 eval 'screenshot && near $(pixel $((VX + 200)) $((VY + 120))) 255 165 0' ||
    fail "L did not go back to the camera"
pass "T: a test shot in tests/, shown beside the last capture; the take unchanged"
[ -n "${KEEP_SHOTS:-}" ] && cp "$WORK/countdown.png" "$WORK/test_shot.png" "$KEEP_SHOTS/"
exit 0
