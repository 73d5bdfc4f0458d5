#!/bin/bash
# zivo-capture under the animator's hands on the set: the numeric keypad as
# a station of its own with NumLock off and on, the keys presentation
# remotes and pedals send, the help screen of the keys (F1), and a key map
# of the animator's own in the preferences, a conflict in it refused and
# said. The station's state is read through the control connection.
. "$(dirname "$0")/lib.sh" "$1"

CLIENT="$BUILD_DIR/control_client"
start_xvfb
mkdir -m 0700 "$WORK/run"
export XDG_RUNTIME_DIR="$WORK/run"
SOCK="$WORK/run/zivo-capture.sock"
TAKE="$WORK/take"

# state FIELD: the field of the station's status ("selection", "live", ...).
state() {
    "$CLIENT" "unix:$SOCK" --wait status --timeout 10 '{"cmd": "status"}' |
        grep -o "\"$1\": [a-z0-9]*" | head -n1 | sed 's/.*: //'
}
state_is() {
    [ "$(state "$1")" = "$2" ]
}
last_duration() {
    take_captures "$TAKE" | tail -n1 | cut -d' ' -f2
}
# press KEY EXPECTED_CAPTURES: one key, then the take holds that many.
press() {
    xdotool key "$1"
    wait_for 15 captures_listed "$TAKE" "$2" ||
        fail "after $1: take.txt has $(take_captures "$TAKE" | wc -l) captures, not $2"
}

start_capture --source "$(quadrants_source)" --control "$TAKE"
open_capture_window
wait_for 30 test -S "$SOCK" || fail "no control socket"
# xdotool sets the lock a keysym needs: KP_End, KP_Delete... arrive with
# NumLock off (FLTK turns them into End, Delete...), KP_1, KP_Decimal...
# with NumLock on.

# ---- The keypad with NumLock off ------------------------------------------------------
press KP_Enter 1
press KP_Enter 2
press KP_Enter 3
press KP_Delete 2
xdotool key KP_Left
wait_for 10 state_is selection 2 || fail "KP_Left: selection $(state selection)"
xdotool key KP_Home
wait_for 10 state_is selection 1 || fail "KP_Home: selection $(state selection)"
xdotool key KP_End
wait_for 10 state_is selection 0 || fail "KP_End: selection $(state selection)"
xdotool key KP_Add
wait_for 10 state_is duration 2 || fail "KP_Add: duration $(state duration)"
press KP_Enter 3
[ "$(last_duration)" = 2 ] || fail "the capture after KP_Add: $(take_captures "$TAKE" | tail -n1)"
pass "keypad, NumLock off: Enter captures, . takes back, 4 7 1 select, + lengthens"

# ---- ... and with NumLock on ----------------------------------------------------------
press KP_Decimal 2
xdotool key KP_4
wait_for 10 state_is selection 2 || fail "KP_4: selection $(state selection)"
xdotool key KP_7
wait_for 10 state_is selection 1 || fail "KP_7: selection $(state selection)"
xdotool key KP_1
wait_for 10 state_is selection 0 || fail "KP_1: selection $(state selection)"
xdotool key KP_Subtract
wait_for 10 state_is duration 1 || fail "KP_Subtract: duration $(state duration)"
xdotool key KP_2
wait_for 10 state_is live false || fail "KP_2 did not leave the camera"
xdotool key KP_2
wait_for 10 state_is live true || fail "KP_2 did not come back to the camera"
press KP_Enter 3
[ "$(last_duration)" = 1 ] || fail "the capture after KP_Subtract: $(take_captures "$TAKE" | tail -n1)"
pass "keypad, NumLock on: the same keys, the same commands"

# ---- Presentation remotes and pedals ---------------------------------------------------
press Next 4         # Page Down
press Prior 3        # Page Up
press Return 4
xdotool key b
wait_for 10 state_is live false || fail "B did not leave the camera"
xdotool key Escape
wait_for 10 state_is live true || fail "Escape did not come back to the camera"
pass "Page Down and Return capture, Page Up takes back, B and Escape switch the view"

# ---- The help screen --------------------------------------------------------------------
xdotool key F1
wait_for 20 has_window "Teclas da esta" || fail "F1 opened no help screen"
sleep 2
screenshot
cp "$SHOT" "$WORK/help.png"
HELP=$(window_by_title "Teclas da esta")
read_geometry "$HELP"
# Light text area with dark writing on it.
[ "$(area_min $((WX + 10)) $((WY + 10)) 400 200)" -lt 80 ] || fail "the help screen is empty"
xdotool windowunmap "$HELP"
pass "F1 shows the help screen of the keys"
"$CLIENT" "unix:$SOCK" --timeout 10 '{"cmd": "quit"}' >/dev/null
wait_player_exit 20

# ---- The animator's own key map, a conflict refused ------------------------------------
mkdir -p "$WORK/home/.config/zivo"
cat >"$WORK/home/.config/zivo/zivo-capture-keys.conf" <<'KEYS'
# pedal of two buttons
Page_Down = take_back
Page_Up = capture count=2
Page_Down = capture
KEYS
start_capture --source "$(quadrants_source)" --control "$TAKE"
open_capture_window
wait_for 30 has_dialog || fail "the refused line was not said"
screenshot
cp "$SHOT" "$WORK/conflict.png"
answer_dialog Return
grep -q "Key map: 1 line" "$WORK/stderr" || fail "the conflict was not refused: $(cat "$WORK/stderr")"
point_at $((VX + 360)) $((VY + 200))
press Prior 6
press Next 5
pass "the animator's map: Page Up captures 2, Page Down takes back; the line given twice refused"
[ -n "${KEEP_SHOTS:-}" ] && cp "$WORK"/help.png "$WORK"/conflict.png "$KEEP_SHOTS"/
exit 0
