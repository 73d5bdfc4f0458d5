#!/bin/bash
# zivo-capture never changes the take behind the animator's back, nor half
# way: keys pressed on the window while the export dialog is up do nothing;
# a take back that cannot save the list on a full disk leaves the window,
# take.txt and the folder alike, and says why; a temporary file left by a
# kill is cleaned away at the next start.
. "$(dirname "$0")/lib.sh" "$1"

DISK="$WORK/disk"
MOUNTED=
trap '[ -n "$MOUNTED" ] && umount "$DISK" 2>/dev/null; cleanup' EXIT

start_xvfb
lines_of() {
    captures_listed "$1" "$2"
}
take_is() {
    local dir=$1; shift
    [ "$(take_captures "$dir")" = "$(printf '%s\n' "$@")" ]
}

# ---- Keys under the export dialog --------------------------------------------------
TAKE="$WORK/take"
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window
xdotool key space
wait_for 30 lines_of "$TAKE" 1 || fail "no first capture"
xdotool key space
wait_for 30 lines_of "$TAKE" 2 || fail "no second capture"
xdotool key ctrl+e
wait_for 60 has_window "Exportar" || fail "no export dialog"
# Without a window manager X gives the keys to the window under the pointer.
point_at $((MAIN_X + 365)) $((MAIN_Y + 245))
xdotool key space BackSpace space BackSpace plus
sleep 2
take_is "$TAKE" "take_00001.jpg 1" "take_00002.jpg 1" ||
    fail "the take changed under the dialog: $(cat "$TAKE/take.txt")"
[ -e "$TAKE/removed" ] && fail "a capture was taken back under the dialog"
has_window "Exportar" || fail "the export dialog went away"
dialog=$(window_by_title "Exportar")
read_geometry "$dialog"
point_at $((WX + WW / 2)) $((WY + WH / 2))
xdotool key Escape
wait_for 30 no_window "Exportar" || fail "the export dialog stayed open"
point_at $((MAIN_X + 365)) $((MAIN_Y + 245))
xdotool key space
wait_for 30 lines_of "$TAKE" 3 || fail "Space does nothing once the dialog is closed"
take_is "$TAKE" "take_00001.jpg 1" "take_00002.jpg 1" "take_00003.jpg 1" ||
    fail "take.txt: $(cat "$TAKE/take.txt")"
pass "keys pressed on the window under the export dialog do nothing to the take"

# ---- A kill leaves a temporary file; the next start cleans it -----------------------
kill_program
cp "$TAKE/take_00003.jpg" "$TAKE/.take_00004.jpg.4242.tmp"
printf 'take_00001.jpg 1\n' >"$TAKE/.take.txt.Ab12Cd"
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window
wait_for 30 grep -q "^Take " "$WORK/stdout" || fail "the take was not resumed"
[ -e "$TAKE/.take_00004.jpg.4242.tmp" ] && fail "the temporary picture stayed"
[ -e "$TAKE/.take.txt.Ab12Cd" ] && fail "the temporary list stayed"
grep -q "Removed .*\.take_00004\.jpg\.4242\.tmp" "$WORK/stderr" || fail "not reported"
take_is "$TAKE" "take_00001.jpg 1" "take_00002.jpg 1" "take_00003.jpg 1" ||
    fail "take.txt: $(cat "$TAKE/take.txt")"
pass "temporary files left by a kill are removed at the next start"
xdotool key ctrl+q
wait_player_exit 30
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS"

# ---- Take back on a full disk ---------------------------------------------------------
mkdir -p "$DISK"
if ! mount -t tmpfs -o size=4m tmpfs "$DISK" 2>/dev/null; then
    echo "skipped: no tmpfs can be mounted here (needs root): take back on a full disk"
    exit 0
fi
MOUNTED=1
TAKE="$DISK/take"
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window
for n in 1 2 3; do
    xdotool key space
    wait_for 30 lines_of "$TAKE" "$n" || fail "no capture $n"
done
dd if=/dev/zero of="$DISK/fill" bs=4k >/dev/null 2>&1  # until the disk is full
xdotool key BackSpace
wait_for 30 has_dialog || fail "no message for a take back that failed"
take_is "$TAKE" "take_00001.jpg 1" "take_00002.jpg 1" "take_00003.jpg 1" ||
    fail "take.txt: $(cat "$TAKE/take.txt")"
[ -f "$TAKE/take_00003.jpg" ] || fail "the capture's file left the take"
grep -q "Cannot write" "$WORK/stderr" || fail "stderr: $(cat "$WORK/stderr")"
answer_dialog Return
rm -f "$DISK/fill"
# The window kept the capture too: the next one comes after it, so take.txt
# and the window stay alike.
point_at $((MAIN_X + 365)) $((MAIN_Y + 245))
xdotool key space
wait_for 30 lines_of "$TAKE" 4 || fail "no capture after the disk has room: $(cat "$TAKE/take.txt")"
take_is "$TAKE" "take_00001.jpg 1" "take_00002.jpg 1" "take_00003.jpg 1" "take_00004.jpg 1" ||
    fail "window and take.txt differ: $(cat "$TAKE/take.txt")"
xdotool key BackSpace
wait_for 30 lines_of "$TAKE" 3 || fail "take back with room on the disk"
[ -f "$TAKE/removed/take_00004.jpg" ] || fail "the capture taken back is not in removed/"
pass "take back on a full disk: nothing changes and the window says so; with room it works"
xdotool key ctrl+q
wait_player_exit 30
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
