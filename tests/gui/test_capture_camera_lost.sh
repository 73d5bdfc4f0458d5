#!/bin/bash
# zivo-capture when its camera goes: a source that ends is seen within a
# second while the window answers all along, and the camera is opened again
# on its own. A camera whose polls fail, and one whose grab does not start
# again after its settings dialog, are lost within the time limit. A source
# that cannot be opened: a clear message, and the program runs.
. "$(dirname "$0")/lib.sh" "$1"

start_xvfb
status_painted() {
    # A window just mapped is black until its first draw.
    screenshot && [ "$(area_max $((MAIN_X + 8)) $((MAIN_Y + 713)) 500 18)" -gt 150 ]
}
now_ms() {
    echo $(($(date +%s%N) / 1000000))
}
# stamp PATTERN: milliseconds at which PATTERN first showed in stderr,
# polled every 20 ms for up to 60 s.
stamp() {
    local deadline=$(($(now_ms) + 60000))
    until grep -q "$1" "$WORK/stderr"; do
        [ "$(now_ms)" -ge "$deadline" ] && { echo never; return 1; }
        sleep 0.02
    done
    now_ms
}
lost_line="^No camera picture: memory view$"

# ---- A source that ends -------------------------------------------------------
# Pinged every 100 ms from the start until after the loss: every answer in
# under 200 ms.
start_capture --source "$(quadrants_source :d=8)" "$WORK/take1"
open_capture_window
wait_for 30 status_painted || fail "the status line is not drawn"
: >"$WORK/pings"
(
    while ! grep -q "$lost_line" "$WORK/stderr"; do
        answers_within 200 || echo slow >>"$WORK/slow"
        sleep 0.1
    done
    for i in 1 2 3; do
        answers_within 200 || echo slow >>"$WORK/slow"
        sleep 0.1
    done
) &
PINGER=$!
ended=$(stamp "ended$") || fail "the source did not end"
lost=$(stamp "$lost_line") || fail "the view did not fall back to memory"
wait "$PINGER"
[ $((lost - ended)) -lt 1000 ] || fail "seen $((lost - ended)) ms after the source ended"
[ -e "$WORK/slow" ] && fail "the window did not answer in time: $(tr '\n' ' ' <"$WORK/pings")"
[ "$(wc -l <"$WORK/pings")" -ge 5 ] || fail "too few pings: $(cat "$WORK/pings")"
pass "source ended: seen $((lost - ended)) ms later; $(wc -l <"$WORK/pings") pings, all under 200 ms"

# The same source opened again (it plays 8 s once more): back on its own.
# (Space while the camera is away is tried where the camera stays away:
# the reconnection test unplugs one.)
wait_for 15 grep -q "^Camera back$" "$WORK/stderr" || fail "the camera did not come back by itself"
wait_for 30 answers_within 200 || fail "the window does not answer after the reconnection"
player_gone && fail "the program ended"
pass "opened again on its own a few seconds later"
xdotool key ctrl+q
wait_player_exit 30
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS"

# ---- Failing polls, and a grab that does not start again ----------------------
# lost_after STEP_LINE: the loss follows the first failure within the limit
# (one second after the last picture, plus the polls in between).
lost_after() {
    local first lost
    first=$(stamp "$1") || fail "no failure: $1"
    lost=$(stamp "$lost_line") || fail "not declared lost after: $1"
    [ $((lost - first)) -lt 1600 ] || fail "lost $((lost - first)) ms after the first failure"
    echo $((lost - first))
}

ZIVO_VDIG_FAIL="VDCompressDone=-50@30" start_capture --source "$(quadrants_source)" "$WORK/take2"
open_capture_window
took=$(lost_after "^could not grab frame$")
[ "$(grep -c "could not grab frame" "$WORK/stderr")" -eq 1 ] ||
    fail "the failure was said more than once: $(grep -c "could not grab frame" "$WORK/stderr")"
answers_within 200 || fail "the window does not answer"
pass "polls failing: lost ${took} ms after the first failure, said once"
xdotool key ctrl+q
wait_player_exit 30

ZIVO_VDIG_FAIL="DecompressSequenceBeginS=-8960@20" start_capture --source "$(quadrants_source)" \
    "$WORK/take3"
open_capture_window
wait_for 30 status_painted || fail "the status line is not drawn"
wait_for 30 grep -q "^Take " "$WORK/stdout" || fail "no take"
sleep 2  # past the 20th picture
xdotool key c
took=$(lost_after "^could not start camera after its settings")
pass "settings dialog whose grab does not start again: lost ${took} ms later"
# Opened again, the device still fails to start: it stays lost, no bouncing.
sleep 4
grep -q "^Camera back$" "$WORK/stderr" && fail "a camera that cannot start counted as back"
answers_within 200 || fail "the window does not answer"
xdotool key ctrl+q
wait_player_exit 30
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS"

# ---- A source that cannot be opened -----------------------------------------------
start_capture --source "lavfi:nosuchfilter" "$WORK/take4"
open_capture_window
wait_for 60 has_dialog || fail "no message box for a source that cannot be opened"
grep -q "cannot open lavfi:nosuchfilter" "$WORK/stderr" || fail "stderr: $(cat "$WORK/stderr")"
answer_dialog Return
player_gone && fail "the program ended"
pass "source that cannot be opened: a message box, the program runs"
point_at $((MAIN_X + 365)) $((MAIN_Y + 245))
xdotool key ctrl+q
wait_player_exit 30
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
