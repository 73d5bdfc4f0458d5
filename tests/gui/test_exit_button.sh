#!/bin/bash
# The exit button ends the player with status 0.
. "$(dirname "$0")/lib.sh" "$1"

start_xvfb
start_player
wait_window ZIVO-PLAYER
# The toolbar is drawn once the panel beside the exit button is.
panel_drawn() {
    screenshot && [ "$(area_min $((WX + 600)) $((WY + 530)) 10 10)" -gt 100 ]
}
wait_for 60 panel_drawn || fail "the window is not drawn"

xdotool mousemove $((WX + 692 + 16)) $((WY + 528 + 15)) click 1
wait_player_exit 60
[ "$STATUS" -eq 0 ] || fail "exit button: status $STATUS"
pass "exit button quits with 0"
