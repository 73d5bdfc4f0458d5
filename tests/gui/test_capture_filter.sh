#!/bin/bash
# zivo-capture's camera filter: a script chosen with the filter button that
# keeps every picture for 2 frames appends captures while it is on, each
# written into the take at once; when the script switches itself off no
# more come.
. "$(dirname "$0")/lib.sh" "$1"

TAKE="$WORK/take"
cat >"$WORK/keep3.lua" <<'LUA'
local kept = 0
function camfilter_exec(width, height)
  kept = kept + 1
  if kept == 3 then camfilter_off() end
  return 2
end
LUA

start_xvfb
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window

xdotool key ctrl+f
choose_file "Escolher filtro" "$WORK/keep3.lua"
three_listed() {
    captures_listed "$TAKE" 3
}
wait_for 60 three_listed || fail "the filter's captures are not listed"
expect_take "$TAKE" "#rate 24" "take_00001.jpg 2" "take_00002.jpg 2" "take_00003.jpg 2"
pass "a filter returning 2 appends captures, each written at once"

# Off: Space captures with the duration field again, nothing more from the filter.
xdotool key space
wait_for 30 grep -q "^take_00004.jpg 1$" "$TAKE/take.txt" || fail "take.txt: $(cat "$TAKE/take.txt")"
captures_listed "$TAKE" 4 || fail "the filter went on: $(cat "$TAKE/take.txt")"
pass "switched off by the script: no more captures from it"
xdotool key ctrl+q
wait_player_exit 30
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
