#!/bin/bash
# zivo-capture's program after each capture, take back and export, named in
# the preferences with its argument list: it gets the capture's full path,
# number and event as whole arguments; one that hangs is killed at its time
# limit while the window answers all along, the failure said in the status
# line (still there 2 s later); one that does not exist is said at once.
. "$(dirname "$0")/lib.sh" "$1"

start_xvfb
TAKE="$WORK/take"
CONF="$WORK/home/.config/zivo"
mkdir -p "$CONF"

STATUS_X=0; STATUS_Y=0
status_is_error() {
    screenshot && near $(pixel $((MAIN_X + 700)) $((MAIN_Y + 713))) 139 0 0
}
status_has_text() {
    [ "$(area_min "$STATUS_X" "$STATUS_Y" 600 18)" -lt 80 ] ||
        [ "$(area_max "$STATUS_X" "$STATUS_Y" 600 18)" -gt 150 ]
}
open_station() {
    start_capture --source "$(quadrants_source)" "$TAKE"
    open_capture_window
    STATUS_X=$((MAIN_X + 8)); STATUS_Y=$((MAIN_Y + 713))
}
quit_station() {
    xdotool key ctrl+q
    wait_player_exit 20
}

# ---- A program that writes down its arguments -----------------------------------------
cat >"$WORK/write-args" <<SCRIPT
#!/bin/sh
printf '%s|' "\$@" >>"$WORK/args"
echo >>"$WORK/args"
echo "copied \$3"
SCRIPT
chmod +x "$WORK/write-args"
cat >"$CONF/zivo-capture-hook.conf" <<CONFIG
program = $WORK/write-args
arg = {event}
arg = {number}
arg = {file}
arg = --note=a \$(touch $WORK/pwned) b
CONFIG
open_station
grep -q "^Hook $WORK/write-args$" "$WORK/stdout" || fail "the hook was not read: $(cat "$WORK/stdout")"
xdotool key space
wait_for 15 captures_listed "$TAKE" 1 || fail "no first capture"
xdotool key space
wait_for 15 captures_listed "$TAKE" 2 || fail "no second capture"
xdotool key BackSpace
wait_for 15 captures_listed "$TAKE" 1 || fail "no take back"
wait_for 15 test "$(wc -l <"$WORK/args" 2>/dev/null)" -ge 3 || fail "args: $(cat "$WORK/args")"
expected="captured|1|$TAKE/take_00001.jpg|--note=a \$(touch $WORK/pwned) b|
captured|2|$TAKE/take_00002.jpg|--note=a \$(touch $WORK/pwned) b|
taken_back|2|$TAKE/removed/take_00002.jpg|--note=a \$(touch $WORK/pwned) b|"
[ "$(cat "$WORK/args")" = "$expected" ] || fail "the arguments: $(cat "$WORK/args")"
[ ! -e "$WORK/pwned" ] || fail "an argument was run by a shell"
grep -q "^copied $TAKE/take_00001.jpg$" "$TAKE/hooks.log" || fail "hooks.log: $(cat "$TAKE/hooks.log")"
pass "the program got the capture's path, number and event as whole arguments; output in hooks.log"
quit_station

# ---- A program that hangs: killed at its limit, the window answering all along -----------
printf '#!/bin/sh\nsleep 317\n' >"$WORK/hangs"
chmod +x "$WORK/hangs"
printf 'program = %s\ntime_limit = 3\n' "$WORK/hangs" >"$CONF/zivo-capture-hook.conf"
open_station
: >"$WORK/pings"
xdotool key space
xdotool key space
started=$SECONDS
while ! grep -q "^Hook failed" "$WORK/stderr"; do
    answers_within 200 || fail "the window did not answer while the program hung: $(cat "$WORK/pings")"
    [ $((SECONDS - started)) -lt 20 ] || fail "the hanging program was not stopped"
    sleep 0.3
done
wait_for 15 captures_listed "$TAKE" 3 || fail "the captures did not wait for nobody: $(cat "$TAKE/take.txt")"
grep -q "Hook failed (captured take_0000[34].jpg)" "$WORK/stderr" || fail "$(cat "$WORK/stderr")"
pgrep -f "^sleep 317$" >/dev/null && fail "the hanging program is still there"
wait_for 10 status_is_error || fail "the failure is not on the status line"
sleep 2
status_is_error && status_has_text || fail "the failure did not stay on the status line"
cp "$SHOT" "$WORK/hung.png"
pass "a program that hangs: killed after its 3 s, said on the status line, the window answered ($(wc -l <"$WORK/pings") pings)"
quit_station

# ---- A program that does not exist ------------------------------------------------------
printf 'program = %s\n' "$WORK/no-such-program" >"$CONF/zivo-capture-hook.conf"
open_station
xdotool key space
wait_for 15 grep -q "^Hook not started: .*no-such-program" "$WORK/stderr" ||
    fail "no word of the missing program: $(cat "$WORK/stderr")"
captures_listed "$TAKE" 4 || fail "the capture depended on the program"
wait_for 10 status_is_error || fail "the missing program is not on the status line"
sleep 2
status_is_error && status_has_text || fail "the message did not stay"
pass "a program that does not exist: said on the status line, the capture made"
[ -n "${KEEP_SHOTS:-}" ] && cp "$WORK/hung.png" "$KEEP_SHOTS/" && cp "$SHOT" "$KEEP_SHOTS/missing.png"
quit_station
