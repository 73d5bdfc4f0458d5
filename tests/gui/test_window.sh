#!/bin/bash
# The main window: its size and place, the empty (black) view, full screen
# with Alt+Enter, Escape leaving full screen, and Escape quitting.
. "$(dirname "$0")/lib.sh" "$1"

start_xvfb
# Switches the player does not know are ignored.
start_player --no-such-option -q

wait_window ZIVO-PLAYER
[ "$WX $WY $WW $WH" = "154 66 730 595" ] || fail "window at $WX,$WY size ${WW}x$WH"
pass "window 730x595 at 154,66"

VX=$((WX + VIEW_DX)); VY=$((WY + VIEW_DY))
# The panel around the view is drawn (not black) and the view inside is:
# view_framed HEIGHT.
view_framed() {
    screenshot && [ "$(area_max "$VX" "$VY" 720 "$1")" -eq 0 ] &&
        [ "$(area_min $((VX - 3)) "$VY" 2 "$1")" -gt 100 ] &&
        [ "$(area_min $((VX + 720)) "$VY" 2 "$1")" -gt 100 ] &&
        [ "$(area_min "$VX" $((VY - 2)) 720 2)" -gt 100 ] &&
        [ "$(area_min "$VX" $((VY + $1 + 1)) 720 2)" -gt 100 ]
}
wait_for 60 view_framed 480 || fail "the view is not a black 720x480 area at 5,45"
pass "view 720x480 black"

point_at $((VX + 360)) $((VY + 240))
xdotool key alt+Return
# The view covers the whole screen: no control is left to see.
wait_for 60 area_is_black 0 0 1280 1024 || fail "full screen does not show only the view"
pass "Alt+Enter: the view covers the screen"

point_at 640 512
xdotool key Escape
wait_for 60 main_window_at 270 76 730 600 || fail "after Escape: window at $WX,$WY size ${WW}x$WH"
player_gone && fail "Escape in full screen ended the player"
VX=$((WX + VIEW_DX)); VY=$((WY + VIEW_DY))
# The window is 5 pixels taller than at start: the view, its resizable
# part, takes them.
wait_for 60 view_framed 485 || fail "the view is not back in a drawn window"
[ "$(area_max 0 0 1280 40)" -eq 0 ] || fail "the screen still shows something at the top"
pass "Escape left full screen: 730x600 at 270,76"

point_at $((VX + 360)) $((VY + 240))
xdotool key Escape
wait_player_exit 60
[ "$STATUS" -eq 0 ] || fail "Escape while windowed: status $STATUS"
pass "Escape while windowed quits with 0"
